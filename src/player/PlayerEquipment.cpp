/*
 * Moves items between the inventory and the worn slots, and reacts to death, respawn and damage. A
 * drag message is checked on the client, which picks a merge or a swap command; the command bodies
 * test the indices and the player's health again before they touch a slot. Slots are read as
 * copies or references and changed through Set or SlotTransfer, and an amount of 0 or less means
 * empty throughout. The two RefreshLocation overloads bring the visible model in line with a slot,
 * and a swap calls them for the slot it changed.
 */
#include "player/PlayerEquipment.h"

#include <algorithm>
#include <array>

#include "items/ScriptableItem.h"
#include "items/SlotMoves.h"
#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/PlayerInventory.h"
#include "player/SlotTransfer.h"
#include "player/kinds/EquipmentItem.h"
#include "vitals/Health.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

// Equipment sits below the vitals and cannot name Health; its concrete kind wires it.
KESTROW_COMPONENT(PlayerEquipment) {
    type.Base<Equipment>();
    type.Ref("health", &Equipment::health);
    type.Ref("animator", &PlayerEquipment::animator);
    type.Field("slotInfo", &PlayerEquipment::slotInfo);
    type.Ref("weaponMount", &PlayerEquipment::weaponMount);
    type.Method("OnDeath", &PlayerEquipment::OnDeath);
    type.Method("OnRespawn", &PlayerEquipment::OnRespawn);
    type.Method("OnReceivedDamage", &PlayerEquipment::OnReceivedDamage);
}

// The result has the length and order of slotInfo, so index i means the same slot in both. Entries
// without a default item stay as empty ItemSlots instead of being left out.
std::vector<ItemSlot> PlayerEquipment::DefaultSlots() const {
    std::vector<ItemSlot> result(slotInfo.size());
    for (size_t i = 0; i < slotInfo.size(); ++i)
        if (const ScriptableItem* item = slotInfo[i].defaultItem.item)
            result[i] = ItemSlot{Item(*item), slotInfo[i].defaultItem.amount};
    return result;
}

void PlayerEquipment::Awake() {
    // DefaultSlots copies the amount as it is, and a slot with amount 0 counts as empty, so
    // without this step such a default item would never appear as worn.
    for (EquipmentInfo& info : slotInfo)
        if (info.defaultItem.item && info.defaultItem.amount == 0) info.defaultItem.amount = 1;
    HandleMessage<std::array<int, 2>>("OnDragAndDrop_InventorySlot_EquipmentSlot",
                                      [this](const std::array<int, 2>& pair) {
                                          OnDragAndDropInventoryEquipment(pair[0], pair[1]);
                                      });
    HandleMessage<std::array<int, 2>>("OnDragAndDrop_EquipmentSlot_InventorySlot",
                                      [this](const std::array<int, 2>& pair) {
                                          OnDragAndDropEquipmentInventory(pair[0], pair[1]);
                                      });
    HandleMessage<int>("OnDragAndClear_EquipmentSlot",
                       [this](const int& index) { CmdDropItem(index); });
}

void PlayerEquipment::OnDragAndDropInventoryEquipment(int32_t inventoryIndex,
                                                      int32_t equipmentIndex) {
    // Both indices are tested here because CanMerge reads both slots. MayMove repeats the test for
    // the command, which cannot rely on what the sender checked.
    if (!inventory || inventoryIndex < 0 || inventoryIndex >= inventory->slots.size() ||
        equipmentIndex < 0 || equipmentIndex >= slots.size())
        return;
    if (SlotMoves::CanMerge(inventory->slots[inventoryIndex], slots[equipmentIndex]))
        CmdMergeInventoryEquip(inventoryIndex, equipmentIndex);
    else
        CmdSwapInventoryEquip(inventoryIndex, equipmentIndex);
}

// A swap gives the same result from either side, so this direction reuses the swap command with
// the inventory index first. A merge has a source and a target, so it needs its own command.
void PlayerEquipment::OnDragAndDropEquipmentInventory(int32_t equipmentIndex,
                                                      int32_t inventoryIndex) {
    if (!inventory || inventoryIndex < 0 || inventoryIndex >= inventory->slots.size() ||
        equipmentIndex < 0 || equipmentIndex >= slots.size())
        return;
    if (SlotMoves::CanMerge(slots[equipmentIndex], inventory->slots[inventoryIndex]))
        CmdMergeEquipInventory(equipmentIndex, inventoryIndex);
    else
        CmdSwapInventoryEquip(inventoryIndex, equipmentIndex);
}

// Shared precondition of the swap and merge commands: a living player, an inventory and both
// indices in range. The pointers are tested before they are used, so the order of the terms
// matters.
bool PlayerEquipment::MayMove(int32_t inventoryIndex, int32_t equipmentIndex) const {
    return health && health->current() > 0 && inventory && inventoryIndex >= 0 &&
           inventoryIndex < inventory->slots.size() && equipmentIndex >= 0 &&
           equipmentIndex < slots.size();
}

void PlayerEquipment::SwapInventoryEquip(int32_t inventoryIndex, int32_t equipmentIndex) {
    if (!RequireServer(*this, "SwapInventoryEquip")) return;
    if (!MayMove(inventoryIndex, equipmentIndex)) return;
    SyncListItemSlot& bag = inventory->slots;
    const ItemSlot& held = bag[inventoryIndex];
    // An empty inventory slot skips the fitting test, which is how a worn item is taken off. For a
    // filled one the cast gives null when the item's data is not an EquipmentItem, and the swap is
    // then refused.
    if (held.amount > 0) {
        const auto* kind = dynamic_cast<const EquipmentItem*>(held.item.TryData());
        if (!kind || !kind->CanEquip(*this, inventoryIndex, equipmentIndex)) return;
    }
    SlotTransfer::Swap(bag, inventoryIndex, slots, equipmentIndex);
    // Has to follow the swap, since it reads the slot's new content to choose the model.
    RefreshLocation(equipmentIndex);
}

void PlayerEquipment::MergeInventoryEquip(int32_t inventoryIndex, int32_t equipmentIndex) {
    if (!MayMove(inventoryIndex, equipmentIndex)) return;
    SlotTransfer::Merge(inventory->slots, inventoryIndex, slots, equipmentIndex);
}

void PlayerEquipment::MergeEquipInventory(int32_t equipmentIndex, int32_t inventoryIndex) {
    if (!MayMove(inventoryIndex, equipmentIndex)) return;
    // The source list comes first, so the equipment side leads here, while MayMove still expects
    // the inventory index first.
    SlotTransfer::Merge(slots, equipmentIndex, inventory->slots, inventoryIndex);
}

void PlayerEquipment::DropItemAndClearSlot(int32_t index) {
    if (!RequireServer(*this, "DropItemAndClearSlot")) return;
    // DropItem is called on PlayerInventory, but the inherited pointer need not be one; with any
    // other inventory nothing is dropped.
    auto* bag = dynamic_cast<PlayerInventory*>(inventory);
    if (index < 0 || index >= slots.size() || !bag) return;
    ItemSlot slot = slots[index];
    // The slot is emptied only after the drop succeeded, so a failed drop leaves the item worn.
    if (!bag->DropItem(slot.item, slot.amount)) return;
    slot.amount = 0;
    slots.Set(index, slot);
}

void PlayerEquipment::DropItemCommand(int32_t index) {
    // The test for a living player belongs here and not in DropItemAndClearSlot, because OnDeath
    // uses that method as well.
    if (!health || health->current() <= 0) return;
    if (index < 0 || index >= slots.size() || slots[index].amount <= 0) return;
    DropItemAndClearSlot(index);
}

bool PlayerEquipment::HoldsItsDefault(int32_t index) const {
    if (index < 0 || index >= slots.size() || static_cast<size_t>(index) >= slotInfo.size())
        return false;
    const ScriptableItem* kind = slotInfo[static_cast<size_t>(index)].defaultItem.item;
    // Compares the kind of item and not its state, so a default item with most of its durability
    // gone still counts.
    return kind && slots[index].amount > 0 && slots[index].item.TryData() == kind;
}

// The starter gear stays on the body: dropping it too would leave one on the
// ground and hand a fresh one out at the respawn, a copy per death.
void PlayerEquipment::OnDeath() {
    if (!RequireServer(*this, "OnDeath")) return;
    for (int32_t i = 0; i < slots.size(); ++i)
        if (slots[i].amount > 0 && !HoldsItsDefault(i)) DropItemAndClearSlot(i);
}

// Only empty slots are filled: what is still worn (the starter gear, or an
// item whose drop failed) keeps its wear, so dying repairs nothing.
void PlayerEquipment::OnRespawn() {
    if (!RequireServer(*this, "OnRespawn")) return;
    const std::vector<ItemSlot> defaults = DefaultSlots();
    // The two lists can differ in length, hence both bounds. Set replaces the whole slot,
    // including the item that DropItemAndClearSlot leaves behind with amount 0.
    for (int32_t i = 0; i < slots.size() && static_cast<size_t>(i) < defaults.size(); ++i)
        if (slots[i].amount <= 0) slots.Set(i, defaults[static_cast<size_t>(i)]);
}

void PlayerEquipment::OnReceivedDamage(Entity* attacker, int32_t damage) {
    for (int32_t i = 0; i < slots.size(); ++i) {
        ItemSlot slot = slots[i];
        if (slot.amount <= 0) continue;
        // Each filled slot takes the full damage, not a share. The subtraction runs in 64 bits so
        // that no int32 damage can overflow it: durability 5 and damage 8 give -3, which the clamp
        // turns into 0. The item stays in its slot at 0.
        const int64_t worn = int64_t{slot.item.durability} - damage;
        slot.item.durability =
            static_cast<int32_t>(std::clamp<int64_t>(worn, 0, slot.item.data().maxDurability));
        slots.Set(i, slot);
    }
}

// Detached first, so the old model leaves the location in this frame although
// its destruction waits for the frame's end.
void PlayerEquipment::DetachAndDestroyFirstChild(Transform& location) {
    Transform* child = location.GetChild(0);
    if (!child) return;
    child->SetParent(nullptr);
    world().Destroy(&child->gameObject());
}

void PlayerEquipment::RefreshLocation(Transform& location, const ItemSlot& slot) {
    if (slot.amount <= 0) {
        DetachAndDestroyFirstChild(location);
        return;
    }
    const std::string& model = slot.item.data().modelPrefab;
    Transform* current = location.GetChild(0);
    // The name is the only mark of which model hangs here, and SetName below writes it. Without
    // that pairing the test could miss a correct model and rebuild it on the next call.
    if (current && !model.empty() && current->gameObject().name() == model) return;
    DetachAndDestroyFirstChild(location);
    if (model.empty()) return;
    // When no template has this name, the location stays empty, the old model having been removed
    // already, and the next call looks it up again.
    const nlohmann::json* definition = world().templates().Find(model);
    GameObject* object =
        definition ? world().InstantiateDefinition(*definition, &location) : nullptr;
    if (object) object->SetName(model);
}

void PlayerEquipment::RefreshLocation(int32_t index) {
    if (index < 0 || index >= slots.size() || static_cast<size_t>(index) >= slotInfo.size()) return;
    const EquipmentInfo& info = slotInfo[static_cast<size_t>(index)];
    // A slot without a category or a location shows no model; its item is still worn.
    if (info.requiredCategory.empty() || info.location.empty()) return;
    if (Transform* location = transform().Find(info.location))
        RefreshLocation(*location, slots[index]);
}

}  // namespace kestrow
