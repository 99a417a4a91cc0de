#pragma once
// A weapon that launches a Projectile (a bow): the projectile leaves the held
// model's muzzle towards the aim point, spawned for every observer. A weapon
// without its projectile or muzzle still spends its round and wears.
#include <string>

#include "player/kinds/RangedWeaponItem.h"

namespace kestrow {

class RangedProjectileWeaponItem : public RangedWeaponItem {
  public:
    std::string projectile;  // the Projectile template

    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;
    void Load(const nlohmann::json& json) override;

  private:
    void Launch(Player& player, const Vector3& lookAt) const;
};

}  // namespace kestrow
