/*
 * Each frame gives the local player's cameras the default field of view, less the held weapon's
 * zoom while the right button is down.
 */
#include "player/Zoom.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/Camera.h"
#include "player/PlayerHotbar.h"
#include "player/kinds/RangedWeaponItem.h"

namespace kestrow {

KESTROW_COMPONENT(Zoom) {
    type.Base<NetworkBehaviour>();
    type.Ref("hotbar", &Zoom::hotbar);
}

void Zoom::Awake() {
    cameras.clear();
    if (Camera* main = Camera::Main(world()))
        cameras = main->gameObject().GetComponentsInChildren<Camera>(true);
    // Without a main camera the list stays empty, the default keeps its value and Update has
    // nothing to set.
    if (!cameras.empty()) defaultFieldOfView = cameras.front()->fieldOfView;
}

void Zoom::Update() {
    if (!isLocalPlayer()) return;
    const InputService* in = world().service<InputService>();
    const bool aiming = in && in->GetMouseButton(MouseButton::Right);
    // Subtracts from the default, not the current value, so holding the button does not narrow
    // further each frame: 60 with a zoom of 20 stays at 40.
    const float fieldOfView = defaultFieldOfView - (aiming ? HeldRangedWeaponZoom() : 0);
    for (Camera* camera : cameras)
        camera->fieldOfView = fieldOfView;
}

float Zoom::HeldRangedWeaponZoom() const {
    const auto* ranged =
        hotbar ? dynamic_cast<const RangedWeaponItem*>(hotbar->GetCurrentUsableItemOrHands())
               : nullptr;
    return ranged ? ranged->zoom : 0;
}

}  // namespace kestrow
