/*
 * Loads a usable item's own JSON fields after those of its base, adds the cooldown to the
 * inherited tooltip text, and picks the key under which cooldowns are shared.
 */
#include "items/UsableItem.h"

#include "core/Extensions.h"
#include "core/JsonField.h"
#include "items/ToolTipText.h"

namespace kestrow {

// Pure virtual in the class, yet every subclass destructor still calls it, so it needs this body.
UsableItem::~UsableItem() = default;

const std::string& UsableItem::cooldownCategory() const {
    // A category of nothing but spaces counts as blank too.
    return Extensions::IsNullOrWhiteSpace(_cooldownCategory) ? name() : _cooldownCategory;
}

std::string UsableItem::ToolTip() const {
    return ToolTipText(ScriptableItem::ToolTip()).Fill("{COOLDOWN}", cooldown).str();
}

void UsableItem::Load(const nlohmann::json& json) {
    ScriptableItem::Load(json);
    JsonField::Read(json, "category", category);
    JsonField::Read(json, "keepUsingWhileButtonDown", keepUsingWhileButtonDown);
    JsonField::Read(json, "successfulUseSound", successfulUseSound);
    JsonField::Read(json, "failedUseSound", failedUseSound);
    JsonField::Read(json, "emptySound", emptySound);
    JsonField::Read(json, "cooldown", cooldown);
    JsonField::Read(json, "_cooldownCategory", _cooldownCategory);
    JsonField::Read(json, "shoulderLookAtWhileHolding", shoulderLookAtWhileHolding);
    JsonField::Read(json, "useDirectly", useDirectly);
}

}  // namespace kestrow
