#pragma once
// A door any player within reach opens or closes with "Use". Its state is one
// replicated flag; every side (the server included) feeds it to the door's
// Animator as the bool "Open", and the hinge pose swings the leaf, so the
// leaf's collider blocks the doorway on the server while the door is closed
// and lets players through while it is open.
#include <string>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/net/SyncVar.h"
#include "player/Interactable.h"

namespace kestrow {

class Animator;

class Door : public NetworkBehaviourNonAlloc, public Interactable {
  public:
    Animator* animator = nullptr;  // the door's animation controller
    SyncVar<bool> open{this};      // dirty bit 0x1

    // "Open door" or "Close door".
    std::string GetInteractionText() override;
    // Client only; a door needs nothing on the interacting client.
    void OnInteractClient(Player& player) override;
    // Server only: toggles `open`.
    void OnInteractServer(Player& player) override;
    // Warns when the animator would stand still where nobody watches, which
    // would leave the collider in place on a server or a host.
    void OnValidate();

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace kestrow
