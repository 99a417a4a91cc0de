#pragma once
// A weapon that fires from a magazine: the rounds loaded in the item's `ammo`,
// filled by reloading from the ammunition it names. Every shot takes a round
// (when it needs ammunition) and wears the weapon, hit or miss. Observers see
// the muzzle flash and the impact mark; the shooter's own view kicks up.
#include <cstdint>
#include <string>

#include "platform/physics/RaycastHit.h"
#include "player/kinds/WeaponItem.h"

namespace kestrow {

class AmmoItem;
class PlayerEquipment;
class WeaponDetails;

class RangedWeaponItem : public WeaponItem {
  public:
    ~RangedWeaponItem() override = 0;

    std::string requiredAmmo;  // the AmmoItem's name; empty: needs no ammunition
    int32_t magazineSize = 20;
    float reloadTime = 1;  // seconds
    std::string reloadSound;
    float zoom = 20;             // degrees taken off the field of view while aiming
    std::string decalPrefab;     // impact mark template, empty for none
    float decalOffset = 0.01f;   // metres off the surface
    float recoilHorizontal = 0;  // degrees, the whole width of the random yaw kick
    float recoilVertical = 0;    // degrees, the largest upward kick

    // The ammunition definition, null when none is named or it is not an AmmoItem.
    const AmmoItem* requiredAmmoItem() const;

    // The base check, Cooldown while reloading, then Empty with no round loaded.
    Usability CanUseHotbar(Player& player, int32_t hotbarIndex,
                           const Vector3& lookAt) const override;
    // The details of the model held at the weapon mount, or null.
    static WeaponDetails* GetWeaponDetails(const PlayerEquipment& equipment);
    void ShowMuzzleFlash(PlayerEquipment& equipment) const;
    // A ray from the head towards the aim point, through the player's own shapes.
    // A miss leaves `hit` all zeros.
    bool RaycastToLookAt(Player& player, const Vector3& lookAt, RaycastHit& hit) const;
    // Server, after a kind's own work: cooldown, one round, one point of wear.
    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;
    void OnUsedHotbar(Player& player, const Vector3& lookAt) const override;

    std::string ToolTip() const override;
    void Load(const nlohmann::json& json) override;

  private:
    void SpawnDecal(Player& player, const Vector3& lookAt) const;
    void Recoil(Player& player) const;
};

}  // namespace kestrow
