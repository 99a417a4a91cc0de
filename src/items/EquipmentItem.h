#pragma once
// A worn item (a helmet, boots, a ring): the stat bonuses it gives while it is
// worn and not broken. Equipping it from the inventory and the slot matching
// by category arrive with the player's equipment component.
#include <cstdint>
#include <string>

#include "items/UsableItem.h"

namespace kestrow {

class EquipmentItem : public UsableItem {
  public:
    int32_t healthBonus = 0;
    int32_t hydrationBonus = 0;
    int32_t nutritionBonus = 0;
    int32_t damageBonus = 0;
    int32_t defenseBonus = 0;

    std::string ToolTip() const override;
    void Load(const nlohmann::json& json) override;
};

}  // namespace kestrow
