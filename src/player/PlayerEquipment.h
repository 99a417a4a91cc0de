#pragma once
// The items the player wears: one slot per slotInfo entry (head, chest, legs
// and feet by default), whose bonuses Equipment sums; the commands that move
// items between inventory and equipment or drop worn ones; the death, respawn
// and damage reactions; and the model shown at a body place, also the item in
// the hand at the weapon mount.
#include <cstdint>
#include <vector>

#include "items/Equipment.h"
#include "items/ItemSlot.h"
#include "platform/net/RemoteCall.h"
#include "player/EquipmentInfo.h"

namespace kestrow {

class Animator;
class Entity;
class Transform;

class PlayerEquipment : public Equipment {
    using Self = PlayerEquipment;

  public:
    Animator* animator = nullptr;  // the body's main animator
    std::vector<EquipmentInfo> slotInfo{{"Head", "", {nullptr, 0}},
                                        {"Chest", "", {nullptr, 0}},
                                        {"Legs", "", {nullptr, 0}},
                                        {"Feet", "", {nullptr, 0}}};

    // Where the item in the hand hangs; the hotbar refreshes it when what is
    // held, or the model under it, changes.
    Transform* weaponMount = nullptr;

    // Shows the model of the slot's item at `location`, or nothing for an empty
    // slot. While the right model is there it only compares one name, so the
    // hotbar may call it every frame.
    void RefreshLocation(Transform& location, const ItemSlot& slot);
    // The worn model of slot `index` at its body location.
    void RefreshLocation(int32_t index);

    // One slot per slotInfo entry: its default item and amount, or empty.
    std::vector<ItemSlot> DefaultSlots() const;

    // Server: exchanges the two slots (equip, swap or take off) when the
    // inventory's item fits the slot's category, or the inventory slot is empty.
    void SwapInventoryEquip(int32_t inventoryIndex, int32_t equipmentIndex);
    void MergeInventoryEquip(int32_t inventoryIndex, int32_t equipmentIndex);
    void MergeEquipInventory(int32_t equipmentIndex, int32_t inventoryIndex);
    void DropItemCommand(int32_t index);
    // Server: the slot's whole stack as a pick-up near the player.
    void DropItemAndClearSlot(int32_t index);
    // Server: every worn item but a slot's own default kind becomes a pick-up.
    void OnDeath();
    // Server: every empty slot gets its default item, fresh, or is fully
    // emptied; a slot that still holds an item is left alone.
    void OnRespawn();
    // Slot `index` holds an item of its own default kind.
    bool HoldsItsDefault(int32_t index) const;
    // Server: every worn item loses `damage` durability, down to 0.
    void OnReceivedDamage(Entity* attacker, int32_t damage);

    Command<&Self::SwapInventoryEquip> CmdSwapInventoryEquip{this, "CmdSwapInventoryEquip"};
    Command<&Self::MergeInventoryEquip> CmdMergeInventoryEquip{this, "CmdMergeInventoryEquip"};
    Command<&Self::MergeEquipInventory> CmdMergeEquipInventory{this, "CmdMergeEquipInventory"};
    Command<&Self::DropItemCommand> CmdDropItem{this, "CmdDropItem"};

    // Drag and drop on the owning client: merge equal stacks, else swap (the
    // server refuses what does not fit).
    void OnDragAndDropInventoryEquipment(int32_t inventoryIndex, int32_t equipmentIndex);
    void OnDragAndDropEquipmentInventory(int32_t equipmentIndex, int32_t inventoryIndex);

    // A default item written with amount 0 means one.
    void Awake() override;

  private:
    void DetachAndDestroyFirstChild(Transform& location);
    bool MayMove(int32_t inventoryIndex, int32_t equipmentIndex) const;
};

}  // namespace kestrow
