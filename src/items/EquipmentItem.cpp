/*
 * Reads the five stat bonuses of a wearable item from its JSON definition and puts them into its
 * tooltip, each on top of what UsableItem does first.
 */
#include "items/EquipmentItem.h"

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/ToolTipText.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, EquipmentItem);

// The base class's text serves as the template, so a bonus shows only where its placeholder is
// still in that text.
std::string EquipmentItem::ToolTip() const {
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
    // Only the bonuses are read below; without this call the fields UsableItem loads would be
    // skipped.
    UsableItem::Load(json);
    JsonField::Read(json, "healthBonus", healthBonus);
    JsonField::Read(json, "hydrationBonus", hydrationBonus);
    JsonField::Read(json, "nutritionBonus", nutritionBonus);
    JsonField::Read(json, "damageBonus", damageBonus);
    JsonField::Read(json, "defenseBonus", defenseBonus);
}

}  // namespace kestrow
