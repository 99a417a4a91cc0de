/*
 * Holds what magazine-fed weapons share: the check before a shot, the ray towards the aim point,
 * the cost of the shot and its visible effects. Derived kinds do their own work in UseHotbar and
 * call this one for the cost, while CanUseHotbar must have accepted the shot beforehand.
 * OnUsedHotbar plays the effects and casts its own ray for the impact mark, because the use hands
 * it no hit.
 */
#include "player/kinds/RangedWeaponItem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/JsonField.h"
#include "core/Utils.h"
#include "items/AmmoItem.h"
#include "items/ItemRegistry.h"
#include "items/MuzzleFlash.h"
#include "items/ToolTipText.h"
#include "items/WeaponDetails.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "vitals/Health.h"

namespace kestrow {

// The destructor is pure virtual, which keeps this class abstract, but the destructors of derived
// classes still call it, so it needs a body.
RangedWeaponItem::~RangedWeaponItem() = default;

// A name that belongs to another kind of item fails the cast and gives null, just as an unknown
// name does, so callers cannot tell the two apart.
const AmmoItem* RangedWeaponItem::requiredAmmoItem() const {
    if (requiredAmmo.empty()) return nullptr;
    return dynamic_cast<const AmmoItem*>(dict().FindByName(requiredAmmo));
}

Usability RangedWeaponItem::CanUseHotbar(Player& player, int32_t hotbarIndex,
                                         const Vector3& lookAt) const {
    const Usability base = WeaponItem::CanUseHotbar(player, hotbarIndex, lookAt);
    if (base != Usability::Usable) return base;
    // Reloading is tested before the rounds, so an empty magazine that is being refilled answers
    // Cooldown and not Empty.
    if (Reloading(player)) return Usability::Cooldown;
    if (requiredAmmo.empty()) return Usability::Usable;
    if (!player.hotbar || hotbarIndex < 0 || hotbarIndex >= player.hotbar->slots.size())
        return Usability::Never;
    return player.hotbar->slots[hotbarIndex].item.ammo > 0 ? Usability::Usable : Usability::Empty;
}

// The held model is taken to be the first child of the mount; the details may sit on the model or
// deeper inside it.
WeaponDetails* RangedWeaponItem::GetWeaponDetails(const PlayerEquipment& equipment) {
    Transform* mount = equipment.weaponMount;
    Transform* model = mount ? mount->GetChild(0) : nullptr;
    return model ? model->gameObject().GetComponentInChildren<WeaponDetails>() : nullptr;
}

void RangedWeaponItem::ShowMuzzleFlash(PlayerEquipment& equipment) const {
    WeaponDetails* details = GetWeaponDetails(equipment);
    if (!details) {
        equipment.world().log().Warning("weapon details not found for player: " +
                                        equipment.gameObject().name());
        return;
    }
    if (details->muzzleFlash) details->muzzleFlash->Fire();
}

bool RangedWeaponItem::RaycastToLookAt(Player& player, const Vector3& lookAt,
                                       RaycastHit& hit) const {
    const Vector3 origin =
        player.look ? player.look->headPosition() : player.transform().position();
    const int32_t layers =
        player.look ? player.look->raycastLayers : LayerMask::kDefaultRaycastLayers;
    // An aim at the head itself has no direction to cast in: a miss.
    const Vector3 direction = lookAt - origin;
    if (glm::length(direction) > 1e-6f &&
        Utils::RaycastWithout(origin, direction, hit, attackRange, player.gameObject(), layers))
        return true;
    // Clears whatever a failed cast may have left, so that no caller reads a stale contact.
    hit = RaycastHit{};
    return false;
}

void RangedWeaponItem::UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const {
    WeaponItem::UseHotbar(player, hotbarIndex, lookAt);
    if (!player.hotbar || hotbarIndex < 0 || hotbarIndex >= player.hotbar->slots.size()) return;
    SyncListItemSlot& slots = player.hotbar->slots;
    ItemSlot slot = slots[hotbarIndex];
    // Both costs are applied to one local copy, so the second Set keeps the round taken by the
    // first. With 5 rounds and durability 1, the first Set stores 4 and 1, the second 4 and 0. The
    // round count has no lower bound here; it relies on CanUseHotbar having found at least one
    // round.
    if (!requiredAmmo.empty()) {
        --slot.item.ammo;
        slots.Set(hotbarIndex, slot);
    }
    slot.item.durability = std::max(slot.item.durability - 1, 0);
    slots.Set(hotbarIndex, slot);
}

void RangedWeaponItem::OnUsedHotbar(Player& player, const Vector3& lookAt) const {
    if (!successfulUseSound.empty() && player.audioSource)
        player.audioSource->PlayOneShot(successfulUseSound);
    if (player.equipment) ShowMuzzleFlash(*player.equipment);
    if (!decalPrefab.empty()) SpawnDecal(player, lookAt);
    if (player.isLocalPlayer()) Recoil(player);
}

// Marks stay on things that cannot bleed: walls, trees, the ground.
void RangedWeaponItem::SpawnDecal(Player& player, const Vector3& lookAt) const {
    RaycastHit hit;
    if (!RaycastToLookAt(player, lookAt, hit) || !hit.collider) return;
    GameObject& surface = hit.collider->gameObject();
    if (surface.GetComponent<Health>()) return;
    // The mark is lifted along the normal so that it does not flicker against the surface: a hit
    // at (0, 1, 5) with normal (0, 0, -1) and an offset of 0.01 puts it at (0, 1, 4.99). It faces
    // into the surface and becomes a child of the object it hit, so it moves with it.
    const Vector3 position = hit.point + hit.normal * decalOffset;
    player.world().Instantiate(decalPrefab, position, math::LookRotation(-hit.normal),
                               &surface.transform());
}

void RangedWeaponItem::Recoil(Player& player) const {
    Random& random = player.world().random();
    // A recoilHorizontal of 4 gives a yaw between -2 and 2, while the pitch runs from 0 to
    // recoilVertical and is negated to tilt the view up. Yaw turns the whole body and pitch only
    // the camera, so without a camera just the yaw is applied.
    const float yaw = random.Range(-recoilHorizontal / 2, recoilHorizontal / 2);
    const float pitch = random.Range(0.0f, recoilVertical);
    player.transform().Rotate({0, yaw, 0});
    if (player.look && player.look->camera) player.look->camera->transform().Rotate({-pitch, 0, 0});
}

std::string RangedWeaponItem::ToolTip() const {
    return ToolTipText(WeaponItem::ToolTip())
        .Fill("{REQUIREDAMMO}", requiredAmmo)
        .Fill("{MAGAZINESIZE}", magazineSize)
        .str();
}

void RangedWeaponItem::Load(const nlohmann::json& json) {
    WeaponItem::Load(json);
    JsonField::Read(json, "requiredAmmo", requiredAmmo);
    JsonField::Read(json, "magazineSize", magazineSize);
    JsonField::Read(json, "reloadTime", reloadTime);
    JsonField::Read(json, "reloadSound", reloadSound);
    JsonField::Read(json, "zoom", zoom);
    JsonField::Read(json, "decalPrefab", decalPrefab);
    JsonField::Read(json, "decalOffset", decalOffset);
    JsonField::Read(json, "recoilHorizontal", recoilHorizontal);
    JsonField::Read(json, "recoilVertical", recoilVertical);
}

}  // namespace kestrow
