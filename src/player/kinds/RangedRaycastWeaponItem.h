#pragma once
// A hitscan weapon (a pistol): the shot is a ray from the head, and what it
// meets takes the weapon's damage alone, without the shooter's combat damage.
#include "player/kinds/RangedWeaponItem.h"

namespace kestrow {

class RangedRaycastWeaponItem : public RangedWeaponItem {
  public:
    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;
};

}  // namespace kestrow
