/*
 * Turns the held left mouse button into item use and moves stacks between the hotbar and the
 * inventory. Each frame Update refreshes the held model, then takes the selected item through
 * MayUse and TryUseItem to CmdUseItem. UseItem repeats the checks on the server's slots, applies
 * the item and sends RpcUsedItem, whose body UsedItem counts the use and plays its effects. Drag
 * messages registered in Awake pick a move command, and its body checks the indexes again before
 * SlotTransfer touches the lists. A slot is empty when its amount is 0, whatever item it still
 * carries.
 */
#include "player/PlayerHotbar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "core/Extensions.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "items/SlotMoves.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/NetworkTime.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"
#include "player/PlayerReloading.h"
#include "player/SlotTransfer.h"
#include "player/kinds/MeleeWeaponItem.h"
#include "player/kinds/UsableItem.h"
#include "player/kinds/WeaponItem.h"
#include "vitals/Health.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerHotbar) {
    type.Base<ItemContainer>();
    type.Ref("player", &PlayerHotbar::player);
    type.Ref("audioSource", &PlayerHotbar::audioSource);
    type.Ref("health", &PlayerHotbar::health);
    type.Ref("inventory", &PlayerHotbar::inventory);
    type.Ref("equipment", &PlayerHotbar::equipment);
    type.Ref("movement", &PlayerHotbar::movement);
    type.Ref("reloading", &PlayerHotbar::reloading);
    type.Ref("look", &PlayerHotbar::look);
    type.Field("size", &PlayerHotbar::size);
    type.Field("defaultItems", &PlayerHotbar::defaultItems);
    type.Field("keys", &PlayerHotbar::keys);
    type.Field("hands", &PlayerHotbar::hands);
    type.Method("OnReceivedDamage", &PlayerHotbar::OnReceivedDamage);
    type.Field("modelLocations", &PlayerHotbar::modelLocations);
    type.Method("OnDeath", &PlayerHotbar::OnDeath);
}

namespace {

// An honest aim point is what lies under the crosshair, or the far point of
// the look (9999 m out) when nothing does, so a miss aims far beyond any
// weapon's reach and must pass; the casts themselves stop at attackRange.
// What no client can aim at is refused: not a number, or past the far point.
constexpr float kFarthestAim = 10000;

bool IsPlausibleAim(const Vector3& lookAt, const Vector3& from) {
    // Finite but huge values are left to the distance test: with float components, squaring 1e30
    // overflows to infinity, which is not within the limit.
    if (!std::isfinite(lookAt.x) || !std::isfinite(lookAt.y) || !std::isfinite(lookAt.z))
        return false;
    return glm::length(lookAt - from) <= kFarthestAim;
}

}  // namespace

std::vector<ItemSlot> PlayerHotbar::DefaultSlots() const {
    // A negative size is clamped before the cast, which would otherwise turn -1 into an enormous
    // count. With size 10 and three defaults, slots 0 to 2 are filled and 3 to 9 stay empty;
    // defaults beyond the size are ignored, and a null default leaves its own slot empty without
    // shifting the rest.
    std::vector<ItemSlot> result(static_cast<size_t>(std::max(size, 0)));
    for (size_t i = 0; i < result.size() && i < defaultItems.size(); ++i)
        if (defaultItems[i]) result[i] = ItemSlot{Item(*defaultItems[i]), 1};
    return result;
}

// An index out of range counts as an empty slot and gives the hands. A filled slot never falls
// back to them: an item that is not usable gives null, so callers must test the result.
const UsableItem* PlayerHotbar::GetUsableItemOrHands(int32_t index) const {
    if (!ValidIndex(index) || slots[index].amount <= 0)
        return dynamic_cast<const UsableItem*>(hands);
    return dynamic_cast<const UsableItem*>(&slots[index].item.data());
}

PlayerHotbar::HeldKey PlayerHotbar::CurrentHeldKey() const {
    HeldKey key;
    key.selection = selection;
    if (ValidIndex(key.selection) && slots[key.selection].amount > 0) {
        key.kind = slots[key.selection].item.hash;
        // Kept apart from kind, so that an item whose hash happened to be 0 would still differ
        // from an empty slot.
        key.empty = false;
    }
    key.hands = hands;
    const ItemRegistry& registry = ItemRegistry::Current();
    key.registry = &registry;
    // A cached definition pointer belongs to the registry it was looked up in, so another
    // registry, or the same one once built, has to make the key differ.
    key.built = registry.built();
    return key;
}

const UsableItem* PlayerHotbar::GetCurrentUsableItemOrHands() const {
    const HeldKey key = CurrentHeldKey();
    // Null is a valid cached answer, so usableKnown_ and not the pointer tells whether a lookup
    // has been made.
    if (!usableKnown_ || key != usableKey_) {
        usable_ = GetUsableItemOrHands(key.selection);
        usableKey_ = CurrentHeldKey();  // the lookup may have built the registry
        usableKnown_ = true;
    }
    return usable_;
}

bool PlayerHotbar::IsHandsOrItemWithValidDurability(int32_t slotIndex) const {
    // Stricter than GetUsableItemOrHands: a selection out of range gives the hands there but fails
    // here, which stops the use.
    if (!ValidIndex(slotIndex)) return false;
    const ItemSlot& slot = slots[slotIndex];
    return slot.amount <= 0 || slot.item.CheckDurability();
}

bool PlayerHotbar::IsAllowedOnHotbar(const Item& item) {
    // Looks the hash up instead of calling item.data(), so a hash the dictionary does not know
    // gives null and is refused.
    return dynamic_cast<const UsableItem*>(ScriptableItem::dict().Find(item.hash)) != nullptr;
}

bool PlayerHotbar::IsAllowedOnHotbar(const ItemSlot& slot) {
    return slot.amount <= 0 || IsAllowedOnHotbar(slot.item);
}

// Only the slot is looked at: an empty one adds 0 even if the hands are themselves a weapon.
int32_t PlayerHotbar::GetDamageBonus() {
    if (!ValidIndex(selection) || slots[selection].amount <= 0) return 0;
    const auto* weapon = dynamic_cast<const WeaponItem*>(&slots[selection].item.data());
    return weapon ? weapon->damage : 0;
}

bool PlayerHotbar::Alive() const {
    // A missing health component counts as dead, which blocks use, moves and the drop command
    // alike.
    return health && health->current() > 0;
}

void PlayerHotbar::OnReceivedDamage(Entity* attacker, int32_t damage) {
    for (int32_t i = 0; i < slots.size(); ++i) {
        ItemSlot slot = slots[i];
        if (slot.amount <= 0) continue;
        // Widened to 64 bits so the subtraction cannot overflow before the clamp: durability 30
        // with damage 50 gives -20, stored as 0. The upper bound keeps a negative damage from
        // raising an item past its maximum.
        const int64_t worn = int64_t{slot.item.durability} - damage;
        slot.item.durability =
            static_cast<int32_t>(std::clamp<int64_t>(worn, 0, slot.item.data().maxDurability));
        slots.Set(i, slot);
    }
}

void PlayerHotbar::DropItemAndClearSlot(int32_t index) {
    if (!RequireServer(*this, "DropItemAndClearSlot")) return;
    if (!ValidIndex(index) || !inventory) return;
    ItemSlot slot = slots[index];
    if (!inventory->DropItem(slot.item, slot.amount)) return;
    // Only the amount is cleared; the old item stays in the slot, so readers must test the amount
    // before they trust the item or its hash.
    slot.amount = 0;
    slots.Set(index, slot);
}

void PlayerHotbar::OnDeath() {
    if (!RequireServer(*this, "OnDeath")) return;
    // Calls DropItemAndClearSlot directly, because DropItemCommand refuses a player whose health
    // is 0.
    for (int32_t i = 0; i < slots.size(); ++i)
        if (slots[i].amount > 0) DropItemAndClearSlot(i);
}

void PlayerHotbar::DropItemCommand(int32_t index) {
    if (!Alive() || !ValidIndex(index) || slots[index].amount <= 0) return;
    DropItemAndClearSlot(index);
}

// --- use -------------------------------------------------------------------

bool PlayerHotbar::MayUse() const {
    InputService* in = world().service<InputService>();
    // Asks whether the button is held, not whether it was just pressed; Update passes the press on
    // separately, and TryUseItem decides which of the two the item needs.
    if (!in || !in->GetMouseButton(MouseButton::Left)) return false;
    if (!Alive() || in->IsCursorOverUserInterface() || in->touchCount() > 1) return false;
    // Movement, reloading and look are optional here: a missing one does not block use.
    if (movement && movement->state == MoveState::CLIMBING) return false;
    if (reloading && reloading->ReloadTimeRemaining() > 0) return false;
    return !(look && look->IsFreeLooking());
}

void PlayerHotbar::TryUseItem(const UsableItem& itemData, bool buttonWentDown) {
    if (isServerOnly()) {
        world().log().Warning("TryUseItem: client only");
        return;
    }
    // Over 30 frames of holding, an item without keepUsingWhileButtonDown gets one attempt, on the
    // first; one with it gets an attempt each frame, and those that CanUseHotbar answers with
    // Cooldown do nothing.
    if (!itemData.keepUsingWhileButtonDown && !buttonWentDown) return;
    if (!IsHandsOrItemWithValidDurability(selection) || !player) return;
    const Vector3 lookAt = look ? look->lookPositionRaycasted() : transform().position();
    switch (itemData.CanUseHotbar(*player, selection, lookAt)) {
        case Usability::Usable:
            CmdUseItem(selection.get(), lookAt);
            // A host is left out because its effects arrive through UsedItem; playing them here as
            // well would show them twice.
            if (player->isNonHostLocalPlayer()) OnUsedItem(itemData, lookAt);
            break;
        case Usability::Empty:
            // Needs the press even for items that repeat while held, or the sound would start
            // again every frame on an empty weapon.
            if (buttonWentDown && !itemData.emptySound.empty() && audioSource)
                audioSource->PlayOneShot(itemData.emptySound);
            break;
        case Usability::Cooldown:
        case Usability::Never:
            break;
    }
}

// Works on the index it is given, not on the selection, so that PressSlotKey can use a slot that
// is not in the hand.
void PlayerHotbar::UseItem(int32_t index, Vector3 lookAt) {
    if (!ValidIndex(index) || !Alive() || !IsHandsOrItemWithValidDurability(index) || !player)
        return;
    const UsableItem* itemData = GetUsableItemOrHands(index);
    if (!itemData) return;
    // A refused use changes nothing and sends no RpcUsedItem, so it is never counted in
    // confirmedUses_, even if the client has already played its effects.
    if (itemData->CanUseHotbar(*player, index, lookAt) != Usability::Usable ||
        !IsPlausibleAim(lookAt, transform().position())) {
        LogForOwner(LogLevel::Info,
                    fmt::format("CmdUseItem rejected for: {} item={}@{}", gameObject().name(),
                                itemData->name(), NetworkTime::Now(world())));
        return;
    }
    itemData->UseHotbar(*player, index, lookAt);
    // itemData is the kind's definition, not the slot, so the name still holds if the use emptied
    // the slot. Sending the kind also spares observers from reading a slot that may have changed
    // since.
    RpcUsedItem(Extensions::GetStableHashCode(itemData->name()), lookAt);
}

void PlayerHotbar::UsedItem(int32_t itemNameHash, Vector3 lookAt) {
    const auto* itemData =
        dynamic_cast<const UsableItem*>(ScriptableItem::dict().Find(itemNameHash));
    // Counted before the return below, so the predicting client records the server's confirmation
    // although it skips the effects. A hash that finds no usable item counts nothing.
    if (itemData) {
        ++confirmedUses_;
        lastConfirmedUse_ = itemData;
    }
    if (player && player->isNonHostLocalPlayer()) return;
    if (itemData) OnUsedItem(*itemData, lookAt);
}

void PlayerHotbar::OnUsedItem(const UsableItem& itemData, const Vector3& lookAt) {
    if (!player) return;
    // The predicting client starts its cooldown at the press, since for it this runs from
    // TryUseItem and not from the server's reply.
    if (player->isNonHostLocalPlayer())
        player->SetItemCooldown(itemData.cooldownCategory(), itemData.cooldown);
    itemData.OnUsedHotbar(*player, lookAt);
    if (!dynamic_cast<const WeaponItem*>(&itemData)) return;
    for (Animator* animator : gameObject().GetComponentsInChildren<Animator>())
        animator->SetTrigger("UPPERBODY_USED");
}

// --- selection and moves ----------------------------------------------------

void PlayerHotbar::Select(int32_t index) {
    if (!ValidIndex(index)) return;
    // Keeps the selection on the same slot until the reload has ended.
    if (reloading && reloading->ReloadTimeRemaining() > 0) return;
    selection = index;
}

bool PlayerHotbar::MayMove(int32_t hotbarIndex) const {
    return Alive() && ValidIndex(hotbarIndex);
}

bool PlayerHotbar::MayMoveWithInventory(int32_t inventoryIndex, int32_t hotbarIndex) const {
    // The inventory pointer is tested before its slots are read, so callers may use inventory
    // freely once this returns true.
    return MayMove(hotbarIndex) && inventory && inventoryIndex >= 0 &&
           inventoryIndex < inventory->slots.size();
}

void PlayerHotbar::SwapHotbarHotbar(int32_t fromIndex, int32_t toIndex) {
    // Both ends lie in the same list, so equal indexes would make one slot both source and
    // destination.
    if (!MayMove(fromIndex) || !MayMove(toIndex) || fromIndex == toIndex) return;
    SlotTransfer::Swap(slots, fromIndex, slots, toIndex);
}

void PlayerHotbar::HotbarSplit(int32_t fromIndex, int32_t toIndex) {
    if (!MayMove(fromIndex) || !MayMove(toIndex) || fromIndex == toIndex) return;
    SlotTransfer::Split(slots, fromIndex, slots, toIndex);
}

void PlayerHotbar::HotbarMerge(int32_t fromIndex, int32_t toIndex) {
    if (!MayMove(fromIndex) || !MayMove(toIndex) || fromIndex == toIndex) return;
    SlotTransfer::Merge(slots, fromIndex, slots, toIndex);
}

void PlayerHotbar::SwapInventoryHotbar(int32_t inventoryIndex, int32_t hotbarIndex) {
    if (!MayMoveWithInventory(inventoryIndex, hotbarIndex)) return;
    SyncListItemSlot& bag = inventory->slots;
    // A swap goes both ways, so this serves drags in either direction. Only the inventory's item
    // is checked, as it is the one entering the hotbar; an empty inventory slot passes, which lets
    // a hotbar item simply move out.
    if (!IsAllowedOnHotbar(bag[inventoryIndex])) return;
    SlotTransfer::Swap(bag, inventoryIndex, slots, hotbarIndex);
}

void PlayerHotbar::MergeInventoryHotbar(int32_t inventoryIndex, int32_t hotbarIndex) {
    if (!MayMoveWithInventory(inventoryIndex, hotbarIndex)) return;
    SlotTransfer::Merge(inventory->slots, inventoryIndex, slots, hotbarIndex);
}

void PlayerHotbar::MergeHotbarInventory(int32_t hotbarIndex, int32_t inventoryIndex) {
    // The inventory index comes first here although the command takes the hotbar index first. Both
    // are int32_t, so swapping them by mistake would still compile.
    if (!MayMoveWithInventory(inventoryIndex, hotbarIndex)) return;
    SlotTransfer::Merge(slots, hotbarIndex, inventory->slots, inventoryIndex);
}

// --- drag and drop (owning client) -------------------------------------------

bool PlayerHotbar::SplitKeyHeld() const {
    const InputService* in = world().service<InputService>();
    // The split keys are the inventory's, so without an inventory even a drag between two hotbar
    // slots never splits.
    return in && inventory && in->AnyKeyPressed(inventory->splitKeys);
}

void PlayerHotbar::OnDragAndDropHotbarHotbar(int32_t fromIndex, int32_t toIndex) {
    if (!ValidIndex(fromIndex) || !ValidIndex(toIndex)) return;
    // Merging wins over the split key: dragging onto a stack that can take the items merges them
    // even while the key is held.
    if (SlotMoves::CanMerge(slots[fromIndex], slots[toIndex]))
        CmdHotbarMerge(fromIndex, toIndex);
    else if (SplitKeyHeld())
        CmdHotbarSplit(fromIndex, toIndex);
    else
        CmdSwapHotbarHotbar(fromIndex, toIndex);
}

void PlayerHotbar::OnDragAndDropInventoryHotbar(int32_t inventoryIndex, int32_t hotbarIndex) {
    if (!MayMoveWithInventory(inventoryIndex, hotbarIndex)) return;
    const ItemSlot& carried = inventory->slots[inventoryIndex];
    const ItemSlot& held = slots[hotbarIndex];
    if (SlotMoves::CanMerge(carried, held)) {
        CmdMergeInventoryHotbar(inventoryIndex, hotbarIndex);
    } else if (carried.amount > 0 && held.amount > 0 && reloading &&
               PlayerReloading::CanLoadAmmoIntoWeapon(carried, held.item)) {
        // Tried before the swap, so ammunition that is itself allowed on the hotbar loads the
        // weapon instead of trading places with it.
        reloading->CmdReloadWeaponOnHotbar(inventoryIndex, hotbarIndex);
    } else if (IsAllowedOnHotbar(carried)) {
        CmdSwapInventoryHotbar(inventoryIndex, hotbarIndex);
    }
}

void PlayerHotbar::OnDragAndDropHotbarInventory(int32_t hotbarIndex, int32_t inventoryIndex) {
    if (!MayMoveWithInventory(inventoryIndex, hotbarIndex)) return;
    // Despite its name this is the slot being dropped onto; its item would come back to the hotbar
    // in a swap, so it is the one checked below.
    const ItemSlot& carried = inventory->slots[inventoryIndex];
    if (SlotMoves::CanMerge(slots[hotbarIndex], carried))
        CmdMergeHotbarInventory(hotbarIndex, inventoryIndex);
    else if (IsAllowedOnHotbar(carried))
        CmdSwapInventoryHotbar(inventoryIndex, hotbarIndex);
}

void PlayerHotbar::OnDragAndClearHotbar(int32_t index) {
    CmdDropItem(index);
}

void PlayerHotbar::Awake() {
    // Each pair holds the source index first and the target second, in the order the message name
    // gives them.
    HandleMessage<std::array<int, 2>>(
        "OnDragAndDrop_HotbarSlot_HotbarSlot",
        [this](const std::array<int, 2>& pair) { OnDragAndDropHotbarHotbar(pair[0], pair[1]); });
    HandleMessage<std::array<int, 2>>(
        "OnDragAndDrop_InventorySlot_HotbarSlot",
        [this](const std::array<int, 2>& pair) { OnDragAndDropInventoryHotbar(pair[0], pair[1]); });
    HandleMessage<std::array<int, 2>>(
        "OnDragAndDrop_HotbarSlot_InventorySlot",
        [this](const std::array<int, 2>& pair) { OnDragAndDropHotbarInventory(pair[0], pair[1]); });
    HandleMessage<int>("OnDragAndClear_HotbarSlot",
                       [this](const int& index) { OnDragAndClearHotbar(index); });
}

// --- body models (clients) ------------------------------------------------------

namespace {

void DetachAndDestroyFirstChild(World& world, Transform& location) {
    Transform* child = location.GetChild(0);
    if (!child) return;
    // Detached first, so that GetChild(0) no longer finds the old model even if the destruction
    // takes effect later; RefreshBodyModels reads that child again right after adding the new one.
    child->SetParent(nullptr);
    world.Destroy(&child->gameObject());
}

}  // namespace

void PlayerHotbar::RefreshBodyModels() {
    std::vector<Transform*> places;
    // A place that is not found stays in the list as null, so that places[p] keeps matching
    // modelLocations[p].
    for (const HotbarModelLocation& location : modelLocations)
        places.push_back(transform().Find(location.location));
    std::vector<bool> used(places.size(), false);
    // Lower slots choose first and each place takes one item. With rifles in slots 1 and 3 and a
    // single fitting place, slot 1 holds it even while selected and hidden, and slot 3 shows
    // nothing.
    for (int32_t i = 0; i < slots.size(); ++i) {
        const ItemSlot& slot = slots[i];
        if (slot.amount <= 0) continue;
        const auto* usable = dynamic_cast<const UsableItem*>(slot.item.TryData());
        if (!usable || usable->modelPrefab.empty()) continue;
        for (size_t p = 0; p < places.size(); ++p) {
            // rfind at position 0 is a prefix test: a required "Weapon" accepts the category
            // "WeaponRifle", and an empty requirement accepts every category.
            if (used[p] || !places[p] ||
                usable->category.rfind(modelLocations[p].requiredCategory, 0) != 0)
                continue;
            used[p] = true;
            Transform& place = *places[p];
            Transform* child = place.GetChild(0);
            if (!child || child->gameObject().name() != usable->modelPrefab) {
                DetachAndDestroyFirstChild(world(), place);
                const nlohmann::json* definition = world().templates().Find(usable->modelPrefab);
                GameObject* model =
                    definition ? world().InstantiateDefinition(*definition, &place) : nullptr;
                // The name is what the test above compares on the next refresh; without it the
                // model would be destroyed and rebuilt each time.
                if (model) model->SetName(usable->modelPrefab);
                child = place.GetChild(0);
            }
            // The selected item's model is hidden, not destroyed, so changing the selection only
            // switches models on and off.
            if (child) child->gameObject().SetActive(i != selection.get());
            break;
        }
    }
    for (size_t p = 0; p < places.size(); ++p)
        if (!used[p] && places[p]) DetachAndDestroyFirstChild(world(), *places[p]);
}

void PlayerHotbar::OnSelectionChanged(int32_t, int32_t) {
    if (isClient()) RefreshBodyModels();
}

// Only a change of kind moves models; amount, ammunition or wear do not.
void PlayerHotbar::OnSlotChanged(const ItemSlot& oldSlot, const ItemSlot& newSlot) {
    // An emptied slot can still carry its old hash, so the amount decides: going from 3 to 2
    // leaves the kind alone, going from 1 to 0 turns it into 0 and refreshes.
    const int32_t oldKind = oldSlot.amount > 0 ? oldSlot.item.hash : 0;
    const int32_t newKind = newSlot.amount > 0 ? newSlot.item.hash : 0;
    if (oldKind != newKind) RefreshBodyModels();
}

void PlayerHotbar::OnStartClient() {
    slots.callback = [this](auto, int, const ItemSlot& oldSlot, const ItemSlot& newSlot) {
        OnSlotChanged(oldSlot, newSlot);
    };
    // Slots that were already filled when this copy appeared raise no callback, so their models
    // are built here once.
    RefreshBodyModels();
}

// --- frame -----------------------------------------------------------------

void PlayerHotbar::PressSlotKey(int32_t index) {
    if (!ValidIndex(index)) return;
    if (reloading && reloading->ReloadTimeRemaining() > 0) return;
    const ItemSlot& slot = slots[index];
    if (slot.amount <= 0) return CmdSelect(index);
    const auto* usable = dynamic_cast<const UsableItem*>(&slot.item.data());
    if (!usable) return;
    // A directly used item leaves the selection as it is; without a look component there is no aim
    // point, and the slot is selected instead.
    if (usable->useDirectly && look)
        CmdUseItem(index, look->lookPositionRaycasted());
    else
        CmdSelect(index);
}

// Every peer shows the held model (the server shoots from its muzzle), and a
// copy that joins later gets the slots without callbacks, so this looks every
// frame; but only a change of what is held, or of the model under the mount,
// costs the lookup of the item's definition and its model.
void PlayerHotbar::RefreshHeldModel() {
    if (!equipment || !equipment->weaponMount || !ValidIndex(selection)) return;
    Transform& mount = *equipment->weaponMount;
    const HeldKey key = CurrentHeldKey();
    // The child is part of the test so that a model removed by other code is rebuilt. modelShown_
    // is only compared, never dereferenced, as its object may be gone.
    if (modelKnown_ && key == modelKey_ && modelMount_ == &mount &&
        modelShown_ == mount.GetChild(0))
        return;
    equipment->RefreshLocation(mount, slots[selection]);
    // Taken again after the refresh, which may have built the registry; storing the earlier key
    // would force a second refresh on the next frame.
    modelKey_ = CurrentHeldKey();
    modelMount_ = &mount;
    modelShown_ = mount.GetChild(0);
    modelKnown_ = true;
}

void PlayerHotbar::Update() {
    // Comes before the local player test because the other peers need the held model too.
    RefreshHeldModel();
    if (!isLocalPlayer() || !MayUse()) return;
    InputService* in = world().service<InputService>();
    // MayUse has already returned false if there is no input service, so the pointer is valid
    // here.
    if (const UsableItem* itemData = GetCurrentUsableItemOrHands())
        TryUseItem(*itemData, in->GetMouseButtonDown(MouseButton::Left));
}

}  // namespace kestrow
