/*
 * Lets an item be worn by using it from the inventory. The check and the use both rely on
 * FindEquipableSlotFor, which returns the first slot CanEquip accepts, so they agree on the slot
 * as long as the equipment layout is unchanged. UseInventory then merges with what is worn there
 * or swaps the two.
 */
#include "player/kinds/EquipmentItem.h"

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/SlotMoves.h"
#include "items/ToolTipText.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerInventory.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, EquipmentItem);

bool EquipmentItem::CanEquip(const PlayerEquipment& equipment, int32_t,
                             int32_t equipmentIndex) const {
    // The negative test has to come first, since the cast would turn a negative index into a huge
    // one.
    if (equipmentIndex < 0 || static_cast<size_t>(equipmentIndex) >= equipment.slotInfo.size())
        return false;
    const std::string& required = equipment.slotInfo[equipmentIndex].requiredCategory;
    // A prefix match: a slot requiring "Head" also takes the category "HeadLamp". The empty string
    // is a prefix of everything, so without the first test a slot with no required category would
    // accept any equipment.
    return !required.empty() && category.starts_with(required);
}

// The lowest matching index wins, whether or not something is worn there already; -1 means no slot
// fits.
int32_t EquipmentItem::FindEquipableSlotFor(const PlayerEquipment& equipment,
                                            int32_t inventoryIndex) const {
    const auto count = static_cast<int32_t>(equipment.slotInfo.size());
    for (int32_t i = 0; i < count; ++i)
        if (CanEquip(equipment, inventoryIndex, i)) return i;
    return -1;
}

Usability EquipmentItem::CanUseInventory(Player& player, int32_t inventoryIndex) const {
    const Usability base = UsableItem::CanUseInventory(player, inventoryIndex);
    // A refusal from the base class is passed on as it is, so its reason is not replaced by Never.
    if (base != Usability::Usable) return base;
    if (!player.equipment || FindEquipableSlotFor(*player.equipment, inventoryIndex) == -1)
        return Usability::Never;
    return Usability::Usable;
}

Usability EquipmentItem::CanUseHotbar(Player&, int32_t, const Vector3&) const {
    return Usability::Never;
}

// The plain swap is the equipment's own inventory-equipment swap: both slots
// are written in this step and the worn models follow the slot change.
void EquipmentItem::UseInventory(Player& player, int32_t inventoryIndex) const {
    if (!player.equipment || !player.inventory) return;
    const int32_t e = FindEquipableSlotFor(*player.equipment, inventoryIndex);
    auto& inventorySlots = player.inventory->slots;
    auto& equipmentSlots = player.equipment->slots;
    // Covers the -1 of a failed search, and also the length of the slot list itself, because the
    // search ran over slotInfo, a separate list.
    if (e < 0 || e >= equipmentSlots.size() || inventoryIndex < 0 ||
        inventoryIndex >= inventorySlots.size())
        return;
    ItemSlot worn = equipmentSlots[e];
    ItemSlot held = inventorySlots[inventoryIndex];
    if (SlotMoves::CanMerge(held, worn)) {
        // The inner call runs first and yields how many the worn stack took, and only that many
        // leave the held one. If 5 are held and 3 fit, 2 stay in the inventory. Both are local
        // copies until Set writes them back.
        held.DecreaseAmount(worn.IncreaseAmount(held.amount));
        equipmentSlots.Set(e, worn);
        inventorySlots.Set(inventoryIndex, held);
        return;
    }
    // The inventory stack is the source, so the source half goes back to the inventory and the
    // target half to the equipment.
    const SlotPair swapped = SlotMoves::Swap(held, worn);
    equipmentSlots.Set(e, swapped.target);
    inventorySlots.Set(inventoryIndex, swapped.source);
}

// Empty because CanUseHotbar answers Never.
void EquipmentItem::UseHotbar(Player&, int32_t, const Vector3&) const {}

std::string EquipmentItem::ToolTip() const {
    // The base text comes first, as the placeholders below are filled into it.
    return ToolTipText(UsableItem::ToolTip())
        .Fill("{CATEGORY}", category)
        .Fill("{HEALTHBONUS}", healthBonus)
        .Fill("{HYDRATIONBONUS}", hydrationBonus)
        .Fill("{NUTRITIONBONUS}", nutritionBonus)
        .Fill("{DAMAGEBONUS}", damageBonus)
        .Fill("{DEFENSEBONUS}", defenseBonus)
        .str();
}

void EquipmentItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    JsonField::Read(json, "healthBonus", healthBonus);
    JsonField::Read(json, "hydrationBonus", hydrationBonus);
    JsonField::Read(json, "nutritionBonus", nutritionBonus);
    JsonField::Read(json, "damageBonus", damageBonus);
    JsonField::Read(json, "defenseBonus", defenseBonus);
}

}  // namespace kestrow
