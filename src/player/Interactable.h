#pragma once
// A world object that a player can use by looking at it within reach and
// pressing "Use": doors, item drops, furnaces and chests. PlayerInteraction
// finds it on the hit collider's object (GetComponent<Interactable>), runs the
// client reaction at once on the interacting client and asks the server,
// which re-checks reach from its own copy of the player before the server
// reaction runs.
#include <string>

namespace kestrow {

class Player;

class Interactable {
  public:
    virtual ~Interactable() = default;
    // What pressing "Use" would do, for the HUD's hint; may be empty.
    virtual std::string GetInteractionText() = 0;
    // Interacting client only (opening a window, say).
    virtual void OnInteractClient(Player& player) = 0;
    // Server only: the effect.
    virtual void OnInteractServer(Player& player) = 0;
    // Whether reach is measured to the object's pivot (a door, a drop) or, for
    // a wide surface such as a pond, to the point the aim meets.
    virtual bool reachedAtPivot() const { return true; }
};

}  // namespace kestrow
