#pragma once
// Using world objects (doors, item drops, furnaces, chests) by looking at them
// within reach and pressing "Use". The owning client finds the object under
// the aim every frame (the HUD shows its hint), runs the object's client
// reaction at once and sends CmdInteract with its aim point; the server casts
// again from its own copy of the head towards that point, so an object beyond
// the server's reach, or behind a wall there, is never affected.
#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"
#include "platform/input/KeyCode.h"
#include "platform/net/RemoteCall.h"

namespace kestrow {

class Interactable;
class Player;

class PlayerInteraction : public NetworkBehaviourNonAlloc {
    using Self = PlayerInteraction;

  public:
    Player* player = nullptr;
    float range = 3;  // metres from the head
    // How far from the aim a small thing on the interactables' layer (a
    // pick-up) may lie and still be found, in metres.
    float aimTolerance = 0.3f;
    // Only the HUD's hint; the input is the "Use" virtual button.
    KeyCode key = KeyCode::F;
    // The object under the aim this frame (owning client only); none once
    // that object is gone, as the aim may be kept across frames.
    Interactable* current() const;

    // The interactable whose collider a ray from the head along `direction`
    // meets first within range, when that object's pivot is within range too
    // (so a big object whose surface is near but pivot far is out of reach).
    // Colliders of an object's child parts (a door's leaf) count as the
    // object's. When the ray meets nothing usable: a pick-up in sight within
    // aimTolerance of it, else the water it enters before what it met.
    Interactable* RaycastFindInteractable(const Vector3& direction) const;

    // Body of CmdInteract: refused silently while dead, for an aim point that
    // is not a finite position, or when the server's own cast finds nothing.
    void Interact(Vector3 lookAt);
    Command<&Self::Interact> CmdInteract{this, "CmdInteract"};

  protected:
    void Update() override;

  private:
    bool alive() const;
    void SetCurrent(Interactable* interactable);

    WeakRef<Component> currentObject_;
    Interactable* current_ = nullptr;
};

}  // namespace kestrow
