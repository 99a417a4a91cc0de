#pragma once
// A weapon that sweeps a sphere from the body towards the aim point: axes,
// swords and the bare hands. A swing that meets an entity hurts it with the
// attacker's damage plus the weapon's own and wears the weapon by one.
#include "platform/physics/RaycastHit.h"
#include "player/kinds/WeaponItem.h"

namespace kestrow {

class Collider;
class Entity;

class MeleeWeaponItem : public WeaponItem {
  public:
    float sphereCastRadius = 0.5f;

    // The base check, then Cooldown while a reload runs.
    Usability CanUseHotbar(Player& player, int32_t hotbarIndex,
                           const Vector3& lookAt) const override;
    // The entity the swing meets (null for none or for a thing that is no
    // entity). The sweep starts one radius behind the body's centre, so what
    // touches the player is caught, and passes through the player's own shapes.
    Entity* SphereCastToLookAt(Player& player, const Collider& collider, const Vector3& lookAt,
                               RaycastHit& hit) const;
    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;
    // The hit or miss sound, from a local sweep that may disagree with the server's.
    void OnUsedHotbar(Player& player, const Vector3& lookAt) const override;

    void Load(const nlohmann::json& json) override;
};

}  // namespace kestrow
