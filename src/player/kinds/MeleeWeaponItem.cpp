/*
 * Sweeps a sphere towards the aim point and treats the entity it meets as the target of the swing.
 * UseHotbar runs the base use, sweeps, deals the damage and then wears the item in the slot.
 * OnUsedHotbar gets no result from that sweep, so it runs one of its own to choose between the hit
 * and the miss sound. Both go by the returned entity, so a resource that this tool cannot work
 * also sounds like a miss.
 */
#include "player/kinds/MeleeWeaponItem.h"

#include <algorithm>

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "core/Utils.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "vitals/Combat.h"
#include "vitals/Entity.h"
#include "vitals/Harvestable.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, MeleeWeaponItem);

Usability MeleeWeaponItem::CanUseHotbar(Player& player, int32_t hotbarIndex,
                                        const Vector3& lookAt) const {
    const Usability base = WeaponItem::CanUseHotbar(player, hotbarIndex, lookAt);
    if (base != Usability::Usable) return base;
    return Reloading(player) ? Usability::Cooldown : Usability::Usable;
}

// With a radius of 0.5 and an attackRange of 2, a swing straight ahead starts 0.5 behind the
// body's centre and travels 2.5, so the sphere's centre stops 2 in front of the body. The added
// radius makes up for the step back. Test the returned pointer and not `hit`, which can hold a
// contact even when the result is null.
Entity* MeleeWeaponItem::SphereCastToLookAt(Player& player, const Collider& collider,
                                            const Vector3& lookAt, RaycastHit& hit) const {
    const Vector3 center = collider.bounds().center();
    const Vector3 origin = center - player.transform().forward() * sphereCastRadius;
    const Vector3 toTarget = lookAt - center;
    // An aim at the centre itself has no direction to normalize, so it counts as a miss.
    if (glm::length(toTarget) < 1e-6f) return nullptr;
    const int32_t layers =
        player.look ? player.look->raycastLayers : LayerMask::kDefaultRaycastLayers;
    if (!Utils::SphereCastWithout(origin, sphereCastRadius, glm::normalize(toTarget), hit,
                                  sphereCastRadius + attackRange, player.gameObject(), layers))
        return nullptr;
    Entity* victim = hit.collider ? hit.collider->gameObject().GetComponent<Entity>() : nullptr;
    // A resource this tool cannot work is like a miss: no damage, no wear.
    return victim && Harvestable::TakesHit(*victim, category) ? victim : nullptr;
}

void MeleeWeaponItem::UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const {
    WeaponItem::UseHotbar(player, hotbarIndex, lookAt);
    if (!player.collider || !player.combat || !player.hotbar) return;
    RaycastHit hit;
    Entity* victim = SphereCastToLookAt(player, *player.collider, lookAt, hit);
    if (!victim) return;
    // The combat damage already holds the held weapon's damage as a bonus, so a
    // held weapon counts twice and the bare hands (an empty slot) once.
    player.combat->DealDamageAt(*victim, player.combat->damage() + damage, hit.point, hit.normal,
                                hit.collider);
    SyncListItemSlot& slots = player.hotbar->slots;
    if (hotbarIndex < 0 || hotbarIndex >= slots.size()) return;
    // The slot is changed as a copy and stored with Set. Durability stops at 0: 1 becomes 0, and 0
    // stays 0. An empty slot means bare hands, which have nothing to wear.
    ItemSlot slot = slots[hotbarIndex];
    if (slot.amount > 0) {
        slot.item.durability = std::max(slot.item.durability - 1, 0);
        slots.Set(hotbarIndex, slot);
    } else {
        player.hotbar->LogForOwner(LogLevel::Info, "ignore slot: " + std::to_string(hotbarIndex));
    }
}

void MeleeWeaponItem::OnUsedHotbar(Player& player, const Vector3& lookAt) const {
    if (!player.collider || !player.hotbar || !player.hotbar->audioSource) return;
    RaycastHit hit;
    const bool hitEntity = SphereCastToLookAt(player, *player.collider, lookAt, hit) != nullptr;
    const std::string& sound = hitEntity ? successfulUseSound : failedUseSound;
    if (!sound.empty()) player.hotbar->audioSource->PlayOneShot(sound);
}

void MeleeWeaponItem::Load(const nlohmann::json& json) {
    WeaponItem::Load(json);
    JsonField::Read(json, "sphereCastRadius", sphereCastRadius);
}

}  // namespace kestrow
