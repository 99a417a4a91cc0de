#pragma once
// A worn item (a helmet, boots, a ring): the stat bonuses it gives while it is
// worn and not broken. Used from the inventory it is put on in the first
// equipment slot whose required category begins its own category, replacing
// what is worn there; it cannot be used from the hotbar.
#include <cstdint>
#include <string>

#include "items/WornItemBonuses.h"
#include "player/kinds/UsableItem.h"

namespace kestrow {

class PlayerEquipment;

class EquipmentItem : public UsableItem, public WornItemBonuses {
  public:
    // Slot `equipmentIndex` requires a category (an empty one accepts nothing)
    // that is a case-sensitive prefix of this item's category.
    bool CanEquip(const PlayerEquipment& equipment, int32_t inventoryIndex,
                  int32_t equipmentIndex) const;
    // The lowest slot that accepts this item, worn or not; -1 for none.
    int32_t FindEquipableSlotFor(const PlayerEquipment& equipment, int32_t inventoryIndex) const;

    Usability CanUseInventory(Player& player, int32_t inventoryIndex) const override;
    Usability CanUseHotbar(Player& player, int32_t hotbarIndex,
                           const Vector3& lookAt) const override;
    // Server: tops up a worn stack of the same item, else swaps with the slot.
    // Starts no cooldown.
    void UseInventory(Player& player, int32_t inventoryIndex) const override;
    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;

    std::string ToolTip() const override;
    void Load(const nlohmann::json& json) override;
};

}  // namespace kestrow
