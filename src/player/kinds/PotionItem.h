#pragma once
// A consumable (food, drink, a bandage) that changes the user's vitals by
// fixed amounts; negative amounts take away (raw meat). Usable whenever its
// cooldown allows, even at full vitals; each use takes one from the stack.
#include <cstdint>

#include "player/kinds/UsableItem.h"

namespace kestrow {

class PotionItem : public UsableItem {
  public:
    int32_t usageHealth = 0;
    int32_t usageHydration = 0;
    int32_t usageNutrition = 0;

    // Server: health, then hydration, then nutrition, each clamped by its vital.
    void ApplyEffects(Player& player) const;

    void UseInventory(Player& player, int32_t inventoryIndex) const override;
    void UseHotbar(Player& player, int32_t hotbarIndex, const Vector3& lookAt) const override;

    std::string ToolTip() const override;
    void Load(const nlohmann::json& json) override;
};

}  // namespace kestrow
