/*
 * Shows and hides the flash by switching its whole object on and off, with endTime as the deadline
 * that Fire sets and FixedUpdate checks.
 */
#include "items/MuzzleFlash.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(MuzzleFlash) {
    type.Field("visibleTime", &MuzzleFlash::visibleTime);
    type.Field("rotate", &MuzzleFlash::rotate);
}

// Hidden between shots; a hidden flash runs no steps, and Fire wakes it.
void MuzzleFlash::Awake() {
    gameObject().SetActive(false);
}

void MuzzleFlash::Fire() {
    gameObject().SetActive(true);
    // Firing again restarts the time: shots at 10.0 and 10.05 with visibleTime 0.1 hide it at
    // 10.15.
    endTime = world().time() + visibleTime;
}

void MuzzleFlash::FixedUpdate() {
    Random& random = world().random();
    const float factor = random.Range(0.5f, 1.5f);
    transform().SetLocalScale({factor, factor, factor});
    if (rotate) transform().Rotate({0, 0, random.Range(0.0f, 90.0f)});
    if (world().time() >= endTime) gameObject().SetActive(false);
}

}  // namespace kestrow
