/*
 * Finds the object a player aims at and carries out its use in two halves. Each frame the owning
 * client searches along its look and remembers the result; on the use button it runs the object's
 * client half and sends the aim point. Interact then repeats the search from the head position the
 * server knows and runs the server half on whatever it finds, which need not be the client's
 * object.
 */
#include "player/PlayerInteraction.h"

#include <cmath>

#include "core/Utils.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/physics/Collider.h"
#include "player/Interactable.h"
#include "player/InteractableSearch.h"
#include "player/Player.h"
#include "player/PlayerLook.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerInteraction) {
    type.Base<NetworkBehaviour>();
    type.Ref("player", &PlayerInteraction::player);
    type.Field("range", &PlayerInteraction::range);
    type.Field("aimTolerance", &PlayerInteraction::aimTolerance);
    type.Field("key", &PlayerInteraction::key);
}

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool PlayerInteraction::alive() const {
    return player && player->health && player->health->current() > 0;
}

Interactable* PlayerInteraction::current() const {
    // current_ is a bare pointer, so it is handed out only while currentObject_ still refers to
    // the component behind it.
    return currentObject_ ? current_ : nullptr;
}

void PlayerInteraction::SetCurrent(Interactable* interactable) {
    current_ = interactable;
    currentObject_.Reset(dynamic_cast<Component*>(interactable));
}

Interactable* PlayerInteraction::RaycastFindInteractable(const Vector3& direction) const {
    if (!player || !player->look) return nullptr;
    const Vector3 head = player->look->headPosition();
    RaycastHit hit;
    const bool met = Utils::RaycastWithout(head, direction, hit, range, gameObject(),
                                           player->look->raycastLayers) &&
                     hit.collider;
    if (met)
        if (Interactable* found = InteractableSearch::WithinReach(head, *hit.collider, range))
            return found;
    // Whatever the ray met limits the wider searches: with a range of 3 and a wall at 1.5, they
    // get 1.5.
    const float blocked = met ? hit.distance : range;
    if (Interactable* near = InteractableSearch::NearAim(gameObject(), head, direction, blocked,
                                                         aimTolerance, range))
        return near;
    return InteractableSearch::SurfaceAlong(gameObject(), head, direction, blocked);
}

void PlayerInteraction::Interact(Vector3 lookAt) {
    // alive() also proves that player is not null, so it has to come first.
    if (!alive() || !Finite(lookAt) || !player->look) return;
    if (Interactable* target = RaycastFindInteractable(lookAt - player->look->headPosition()))
        target->OnInteractServer(*player);
}

// The owning client, every frame.
void PlayerInteraction::Update() {
    if (!isClient() || !isLocalPlayer() || !player || !player->look) return;
    const InputService* in = world().service<InputService>();
    if (!in) return;
    // The inventory key's frame belongs to the inventory panel; the aim keeps
    // last frame's object.
    if (in->GetButtonDown("inventory")) return;
    SetCurrent(RaycastFindInteractable(player->look->lookDirectionRaycasted()));
    Interactable* target = current();
    // Nothing is used while an input field is active, so typing the use key there has no effect.
    if (!target || !in->GetButtonDown("Use") || in->AnyInputActive()) return;
    target->OnInteractClient(*player);
    CmdInteract(player->look->lookPositionRaycasted());
}

}  // namespace kestrow
