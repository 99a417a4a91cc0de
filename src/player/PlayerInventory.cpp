/*
 * Holds the server-side rules for a player's slots and the client-side choice of which command a
 * drag sends. A drag message from the slot panel is checked against the local slots and becomes
 * one command; on the server that command's body checks index and life again, then changes `slots`
 * through SlotTransfer, the item's kind or a drop. Dropping creates the pick-up first and empties
 * the slot only once it has spawned, so a failed drop loses nothing. Death, respawn and damage go
 * over the same slot list and run on the server only.
 */
#include "player/PlayerInventory.h"

#include <algorithm>
#include <array>

#include "core/Utils.h"
#include "items/ItemCodec.h"
#include "items/ItemDropContent.h"
#include "items/SlotMoves.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerReloading.h"
#include "player/SlotTransfer.h"
#include "player/kinds/UsableItem.h"
#include "vitals/Health.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

// The quoted names are kept apart from the C++ ones, so renaming a member here does not rename its
// registered entry. The three methods are registered by name because nothing in this class calls
// them.
KESTROW_COMPONENT(PlayerInventory) {
    type.Base<Inventory>();
    type.Ref("player", &PlayerInventory::player);
    type.Field("size", &PlayerInventory::size);
    type.Field("defaultItems", &PlayerInventory::defaultItems);
    type.Field("splitKeys", &PlayerInventory::splitKeys);
    type.Field("dropRadius", &PlayerInventory::dropRadius);
    type.Field("dropSolverAttempts", &PlayerInventory::dropSolverAttempts);
    type.Field("genericDropTemplate", &PlayerInventory::genericDropTemplate);
    type.Method("OnDeath", &PlayerInventory::OnDeath);
    type.Method("OnRespawn", &PlayerInventory::OnRespawn);
    type.Method("OnReceivedDamage", &PlayerInventory::OnReceivedDamage);
}

// The length comes from `size`, with a negative value counting as 0. With size 10 and three
// defaults, slots 0 to 2 are filled and 3 to 9 stay empty; defaults past the last slot are
// ignored.
std::vector<ItemSlot> PlayerInventory::DefaultSlots() const {
    std::vector<ItemSlot> result(static_cast<size_t>(std::max(size, 0)));
    for (size_t i = 0; i < result.size() && i < defaultItems.size(); ++i)
        result[i] = ItemSlot{Item(*defaultItems[i].item), defaultItems[i].amount};
    return result;
}

namespace {

// The kind's own pick-up when it names one that exists, else the generic one.
const std::string& DropTemplate(World& world, const Item& item, const std::string& generic) {
    // An item without a known kind takes the generic template too. The result refers to the kind's
    // or the caller's own string, so it must not outlive them.
    const ScriptableItem* kind = item.TryData();
    return kind && !kind->drop.empty() && world.templates().Find(kind->drop) ? kind->drop : generic;
}

}  // namespace

// Leaves the slots alone: true means the pick-up has spawned and the caller must now remove the
// items, false that the caller still owns them.
bool PlayerInventory::DropItem(const Item& item, int32_t amount) {
    if (!RequireServer(*this, "DropItem")) return false;
    NetworkServer* server = NetworkServer::Active(world(), "DropItem");
    if (!server) return false;
    const Vector3 position = Utils::RestingOnGround(
        gameObject(), Utils::ReachableRandomUnitCircleOnNavMesh(world(), transform().position(),
                                                                dropRadius, dropSolverAttempts));
    const std::string& templateName = DropTemplate(world(), item, genericDropTemplate);
    GameObject* drop = world().Instantiate(templateName, position);
    ItemDropContent* content = drop ? drop->GetComponent<ItemDropContent>() : nullptr;
    // Reached both when the template gave no object and when the object has no ItemDropContent; in
    // the second case the useless object is destroyed below.
    if (!content) {
        world().log().Error("DropItem: no pick-up for " + item.name() + " from template " +
                            templateName + "; the items stay with " + gameObject().name());
        if (drop) world().Destroy(drop);
        return false;
    }
    // The content goes in before Spawn, so the pick-up is never spawned empty.
    content->SetContent(item, amount);
    if (server->Spawn(*drop)) return true;
    world().Destroy(drop);
    return false;
}

// Does not test the amount, so callers must pass a slot that holds something. The slot is cleared
// only after the drop succeeded; the other order would lose the stack on a failure.
void PlayerInventory::DropItemAndClearSlot(int32_t index) {
    if (!RequireServer(*this, "DropItemAndClearSlot")) return;
    if (index < 0 || index >= slots.size()) return;
    ItemSlot slot = slots[index];
    if (!DropItem(slot.item, slot.amount)) return;
    slot.amount = 0;
    slots.Set(index, slot);
}

void PlayerInventory::OnDeath() {
    if (!RequireServer(*this, "OnDeath")) return;
    for (int32_t i = 0; i < slots.size(); ++i)
        if (slots[i].amount > 0) DropItemAndClearSlot(i);
}

// Writes every slot, so leftovers from a failed drop on death are replaced too. A slot with no
// default entry, or whose entry names no item, becomes empty.
void PlayerInventory::OnRespawn() {
    if (!RequireServer(*this, "OnRespawn")) return;
    for (int32_t i = 0; i < slots.size(); ++i) {
        const auto entry = static_cast<size_t>(i);
        slots.Set(i, entry < defaultItems.size() && defaultItems[entry].item
                         ? ItemSlot{Item(*defaultItems[entry].item), defaultItems[entry].amount}
                         : ItemSlot{});
    }
}

// Each occupied slot takes the full damage, not a share of it.
void PlayerInventory::OnReceivedDamage(Entity*, int32_t damage) {
    if (!RequireServer(*this, "OnReceivedDamage")) return;
    for (int32_t i = 0; i < slots.size(); ++i) {
        ItemSlot slot = slots[i];
        if (slot.amount <= 0) continue;
        // Worked out in 64 bits so the subtraction cannot overflow, then clamped: durability 30
        // with damage 50 gives -20, stored as 0.
        const int64_t worn = static_cast<int64_t>(slot.item.durability) - damage;
        slot.item.durability = static_cast<int32_t>(
            std::clamp<int64_t>(worn, 0, std::max(slot.item.maxDurability(), 0)));
        // An item already at 0 stays equal, and its slot is not written again.
        if (!(slot == slots[i])) slots.Set(i, slot);
    }
}

// A missing player or health counts as dead. UseItem relies on this check before it dereferences
// `player`.
bool PlayerInventory::Alive() const {
    return player && player->health && player->health->current() > 0;
}

bool PlayerInventory::ValidIndex(const char* command, int32_t index) {
    if (index >= 0 && index < slots.size()) return true;
    LogForOwner(LogLevel::Warning, std::string(command) + " refused for: " + gameObject().name() +
                                       " slot index " + std::to_string(index) + " is not in 0.." +
                                       std::to_string(slots.size() - 1));
    return false;
}

// Stops at the first bad index, so one command logs at most one warning. Two equal indices are
// refused without any.
bool PlayerInventory::ValidPair(const char* command, int32_t fromIndex, int32_t toIndex) {
    return ValidIndex(command, fromIndex) && ValidIndex(command, toIndex) && fromIndex != toIndex;
}

void PlayerInventory::SwapInventoryInventory(int32_t fromIndex, int32_t toIndex) {
    if (!ValidPair("CmdSwapInventoryInventory", fromIndex, toIndex) || !Alive()) return;
    SlotTransfer::Swap(slots, fromIndex, slots, toIndex);
}

void PlayerInventory::InventorySplit(int32_t fromIndex, int32_t toIndex) {
    if (!ValidPair("CmdInventorySplit", fromIndex, toIndex) || !Alive()) return;
    SlotTransfer::Split(slots, fromIndex, slots, toIndex);
}

void PlayerInventory::InventoryMerge(int32_t fromIndex, int32_t toIndex) {
    if (!ValidPair("CmdInventoryMerge", fromIndex, toIndex) || !Alive()) return;
    SlotTransfer::Merge(slots, fromIndex, slots, toIndex);
}

void PlayerInventory::UseItem(int32_t index) {
    if (!ValidIndex("CmdUseItem", index) || !Alive()) return;
    // A copy, because using the item may change the slot; the RPC below then still names the item
    // that was used.
    const ItemSlot slot = slots[index];
    if (slot.amount <= 0 || !slot.item.CheckDurability()) return;
    const auto* usable = dynamic_cast<const UsableItem*>(slot.item.TryData());
    if (!usable || usable->CanUseInventory(*player, index) != Usability::Usable) return;
    usable->UseInventory(*player, index);
    RpcUsedItem(slot.item);
}

void PlayerInventory::DropItemCommand(int32_t index) {
    if (!ValidIndex("CmdDropItem", index) || !Alive()) return;
    if (slots[index].amount > 0) DropItemAndClearSlot(index);
}

void PlayerInventory::ReloadWeaponInInventory(int32_t ammoIndex, int32_t weaponIndex) {
    if (player && player->reloading)
        player->reloading->ReloadWeapon(slots, ammoIndex, slots, weaponIndex);
}

// Gets the item itself rather than an index, since the slot may hold something else by the time
// the call arrives.
void PlayerInventory::UsedItem(Item item) {
    const auto* usable = dynamic_cast<const UsableItem*>(item.TryData());
    if (usable && player) usable->OnUsedInventory(*player);
}

bool PlayerInventory::SplitKeyHeld() const {
    const InputService* input = world().service<InputService>();
    return input && input->AnyKeyPressed(splitKeys);
}

// Decided on this client's copy of the slots; the server checks again.
void PlayerInventory::OnDragAndDropInventoryInventory(int32_t fromIndex, int32_t toIndex) {
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= slots.size() || toIndex >= slots.size())
        return;
    const ItemSlot& from = slots[fromIndex];
    const ItemSlot& to = slots[toIndex];
    // The order decides: stacks that can merge do so even with a split key held, and a split key
    // wins over loading ammo into a weapon. Swapping is what remains.
    if (SlotMoves::CanMerge(from, to))
        CmdInventoryMerge(fromIndex, toIndex);
    else if (SplitKeyHeld())
        CmdInventorySplit(fromIndex, toIndex);
    else if (from.amount > 0 && to.amount > 0 &&
             PlayerReloading::CanLoadAmmoIntoWeapon(from, to.item))
        CmdReloadWeaponInInventory(fromIndex, toIndex);
    else
        CmdSwapInventoryInventory(fromIndex, toIndex);
}

void PlayerInventory::OnDragAndClearInventory(int32_t index) {
    CmdDropItem(index);
}

// An entry without an item keeps amount 0. In the pair message, element 0 is the source slot and
// element 1 the target.
void PlayerInventory::Awake() {
    for (ScriptableItemAndAmount& entry : defaultItems)
        if (entry.item && entry.amount == 0) entry.amount = 1;
    HandleMessage<std::array<int, 2>>("OnDragAndDrop_InventorySlot_InventorySlot",
                                      [this](const std::array<int, 2>& pair) {
                                          OnDragAndDropInventoryInventory(pair[0], pair[1]);
                                      });
    HandleMessage<int>("OnDragAndClear_InventorySlot",
                       [this](const int& index) { OnDragAndClearInventory(index); });
}

}  // namespace kestrow
