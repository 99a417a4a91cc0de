#pragma once
// The parts of a held weapon model that shooting needs: its muzzle flash and
// the point at the muzzle where projectiles leave.
#include "platform/engine/Component.h"

namespace kestrow {

class MuzzleFlash;
class Transform;

class WeaponDetails : public Component {
  public:
    MuzzleFlash* muzzleFlash = nullptr;   // may be none
    Transform* muzzleLocation = nullptr;  // may be none
};

}  // namespace kestrow
