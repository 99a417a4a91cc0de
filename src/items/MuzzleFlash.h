#pragma once
// The flash at a weapon's muzzle: hidden until a shot fires it, then flickering
// in size and turn for a moment before it hides itself again.
#include "platform/engine/Component.h"

namespace kestrow {

class MuzzleFlash : public Component {
  public:
    float visibleTime = 0.1f;  // seconds
    bool rotate = true;
    double endTime = 0;  // game time at which the flash hides

    // Shows the flash for visibleTime from now.
    void Fire();

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace kestrow
