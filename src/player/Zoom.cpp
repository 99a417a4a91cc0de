#include "player/Zoom.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/Camera.h"

namespace kestrow {

KESTROW_COMPONENT(Zoom) {
    type.Base<NetworkBehaviour>();
}

void Zoom::Awake() {
    cameras.clear();
    if (Camera* main = Camera::Main(world()))
        cameras = main->gameObject().GetComponentsInChildren<Camera>(true);
    if (!cameras.empty()) defaultFieldOfView = cameras.front()->fieldOfView;
}

void Zoom::Update() {
    if (!isLocalPlayer()) return;
    const InputService* in = world().service<InputService>();
    const bool aiming = in && in->GetMouseButton(MouseButton::Right);
    const float fieldOfView = defaultFieldOfView - (aiming ? HeldRangedWeaponZoom() : 0);
    for (Camera* camera : cameras)
        camera->fieldOfView = fieldOfView;
}

// The hotbar is not in the game yet, so nothing is ever held: once it is,
// this asks for its current usable item (or the hands) as a ranged weapon.
float Zoom::HeldRangedWeaponZoom() const {
    return 0;
}

}  // namespace kestrow
