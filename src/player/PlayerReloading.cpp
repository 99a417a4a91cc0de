/*
 * Moves rounds from an ammo slot into a ranged weapon's magazine and keeps the time at which the
 * reload ends. On the local player, Update checks the button and the player's condition, picks the
 * weapon selected on the hotbar, finds its ammo in the inventory and sends both indices as a
 * command. ReloadWeapon then checks the indices and slots again for itself before it changes
 * either list and sets the end time, which in turn holds back the next button press.
 */
#include "player/PlayerReloading.h"

#include <algorithm>

#include "items/AmmoItem.h"
#include "items/Inventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/NetworkTime.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerMovement.h"
#include "player/kinds/RangedWeaponItem.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerReloading) {
    type.Base<NetworkBehaviour>();
    type.Ref("health", &PlayerReloading::health);
    type.Ref("hotbar", &PlayerReloading::hotbar);
    type.Ref("inventory", &PlayerReloading::inventory);
    type.Ref("movement", &PlayerReloading::movement);
    type.Ref("audioSource", &PlayerReloading::audioSource);
}

namespace {

const RangedWeaponItem* RangedKindOf(const Item& item) {
    return dynamic_cast<const RangedWeaponItem*>(&item.data());
}

// A missing health component counts as dead here, so such a player cannot reload.
bool Alive(const Health* health) {
    return health && health->current() > 0;
}

}  // namespace

float PlayerReloading::ReloadTimeRemaining() const {
    const double remaining = reloadTimeEnd.get() - NetworkTime::Now(world());
    return remaining > 0 ? static_cast<float>(remaining) : 0.0f;
}

// The ammo must be the very item object the weapon asks for. The null test on `ammo` comes first,
// so a weapon without an ammo item never matches a slot holding something else.
bool PlayerReloading::CanLoadAmmoIntoWeapon(const ItemSlot& ammoSlot, const Item& weapon) {
    if (ammoSlot.amount <= 0) return false;
    const auto* ammo = dynamic_cast<const AmmoItem*>(&ammoSlot.item.data());
    const RangedWeaponItem* ranged = RangedKindOf(weapon);
    return ammo && ranged && ranged->requiredAmmoItem() == ammo &&
           weapon.ammo < ranged->magazineSize;
}

void PlayerReloading::ReloadWeapon(SyncListItemSlot& ammoSlots, int32_t ammoIndex,
                                   SyncListItemSlot& weaponSlots, int32_t weaponIndex) {
    if (!Alive(health)) return;
    if (ammoIndex < 0 || ammoIndex >= ammoSlots.size()) return;
    if (weaponIndex < 0 || weaponIndex >= weaponSlots.size()) return;
    ItemSlot ammoSlot = ammoSlots[ammoIndex];
    ItemSlot weaponSlot = weaponSlots[weaponIndex];
    if (weaponSlot.amount <= 0 || !CanLoadAmmoIntoWeapon(ammoSlot, weaponSlot.item)) return;
    const RangedWeaponItem& ranged = *RangedKindOf(weaponSlot.item);
    // At least 1, since a full magazine was turned away above, so the clamp's bounds stay in
    // order. With a magazine of 30 holding 12 and 10 rounds in the slot, 18 are lacking, 10 move,
    // and the weapon ends at 22.
    const int32_t lacking = ranged.magazineSize - weaponSlot.item.ammo;
    const int32_t rounds = std::clamp(ammoSlot.amount, 0, lacking);
    weaponSlot.item.ammo += rounds;
    ammoSlot.DecreaseAmount(rounds);
    // Both slots were edited as copies; nothing reaches the lists until these two calls.
    ammoSlots.Set(ammoIndex, ammoSlot);
    weaponSlots.Set(weaponIndex, weaponSlot);
    reloadTimeEnd = NetworkTime::Now(world()) + ranged.reloadTime;
}

void PlayerReloading::ReloadWeaponOnHotbar(int32_t inventoryAmmoIndex, int32_t hotbarWeaponIndex) {
    if (!inventory || !hotbar) return;
    ReloadWeapon(inventory->slots, inventoryAmmoIndex, hotbar->slots, hotbarWeaponIndex);
}

bool PlayerReloading::MayReloadFromButton() const {
    InputService* in = world().service<InputService>();
    if (!in || !in->GetButtonDown("razvertka") || in->AnyInputActive()) return false;
    if (!Alive(health) || ReloadTimeRemaining() > 0) return false;
    // Without a movement component there is no climbing to rule out.
    return !movement || movement->state != MoveState::CLIMBING;
}

void PlayerReloading::TryReloadSelected() {
    if (!hotbar || !inventory) return;
    const int32_t selection = hotbar->selection;
    if (selection < 0 || selection >= hotbar->slots.size()) return;
    const ItemSlot& slot = hotbar->slots[selection];
    const RangedWeaponItem* ranged = slot.amount > 0 ? RangedKindOf(slot.item) : nullptr;
    if (!ranged || ranged->requiredAmmo.empty() || slot.item.ammo >= ranged->magazineSize) return;
    const int32_t ammoIndex = inventory->GetItemIndexByName(ranged->requiredAmmo);
    // -1 means the inventory has none: listeners get the ammo's name and no command is sent.
    if (ammoIndex == -1) return onAmmoMissing.Invoke(ranged->requiredAmmo);
    CmdReloadWeaponOnHotbar(ammoIndex, selection);
    // Played at once, without waiting for the command's outcome.
    if (!ranged->reloadSound.empty() && audioSource) audioSource->PlayOneShot(ranged->reloadSound);
}

void PlayerReloading::Update() {
    if (isLocalPlayer() && MayReloadFromButton()) TryReloadSelected();
}

}  // namespace kestrow
