/*
 * Resolves the shot at once with a ray and damages the entity it meets, then runs the shared
 * ranged use, which spends the round and wears the weapon whether or not anything was hit.
 */
#include "player/kinds/RangedRaycastWeaponItem.h"

#include "core/KindRegistry.h"
#include "platform/physics/Collider.h"
#include "player/Player.h"
#include "vitals/Combat.h"
#include "vitals/Entity.h"
#include "vitals/Harvestable.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, RangedRaycastWeaponItem);

void RangedRaycastWeaponItem::UseHotbar(Player& player, int32_t hotbarIndex,
                                        const Vector3& lookAt) const {
    RaycastHit hit;
    if (player.combat && RaycastToLookAt(player, lookAt, hit) && hit.collider) {
        Entity* victim = hit.collider->gameObject().GetComponent<Entity>();
        // No tool category is passed here, whereas a melee swing passes its own.
        if (victim && Harvestable::TakesHit(*victim, {}))
            player.combat->DealDamageAt(*victim, damage, hit.point, hit.normal, hit.collider);
    }
    RangedWeaponItem::UseHotbar(player, hotbarIndex, lookAt);
}

}  // namespace kestrow
