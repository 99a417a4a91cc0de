/*
 * Loads and checks item definitions and gives access to the registry that holds them. Load reads
 * the JSON fields, OnValidate corrects a combination of values that do not go together, and the
 * FieldParser lets other data refer to a definition by its name through dict().
 */
#include "items/ScriptableItem.h"

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/ItemRegistry.h"
#include "items/ToolTipText.h"
#include "platform/engine/Logger.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, ScriptableItem);

const ItemRegistry& ScriptableItem::dict() {
    // Current is asked anew on each call instead of being kept, so a change of registry is seen by
    // the next lookup.
    ItemRegistry& registry = ItemRegistry::Current();
    registry.Build();
    return registry;
}

std::string ScriptableItem::ToolTip() const {
    return ToolTipText(toolTip)
        .Fill("{NAME}", name())
        .Fill("{DESTROYABLE}", destroyable ? "Yes" : "No")
        .str();
}

void ScriptableItem::Load(const nlohmann::json& json) {
    ScriptableObjectNonAlloc::Load(json);
    JsonField::Read(json, "maxStack", maxStack);
    JsonField::Read(json, "maxDurability", maxDurability);
    JsonField::Read(json, "destroyable", destroyable);
    JsonField::ReadMultiLine(json, "toolTip", toolTip);
    JsonField::Read(json, "image", image);
    JsonField::Read(json, "drop", drop);
    JsonField::Read(json, "modelPrefab", modelPrefab);
}

void ScriptableItem::OnValidate() {
    ScriptableObjectNonAlloc::OnValidate();
    // maxDurability starts at 1000, so a definition with maxStack 20 that leaves it out also ends
    // up here and is set to 0.
    if (maxStack > 1 && maxDurability != 0) {
        maxDurability = 0;
        Logger::Process().Warning(name() +
                                  " maxDurability was reset to 0 because it's not stackable. Set "
                                  "maxStack to 1 if you want to use durability.");
    }
}

bool FieldParser<const ScriptableItem*>::Parse(const nlohmann::json& j, const ScriptableItem*& out,
                                               std::string& error) {
    if (!j.is_string()) return (error = "expected the name of an item definition", false);
    const ScriptableItem* found = ScriptableItem::dict().FindByName(j.get<std::string>());
    if (!found) return (error = "no item definition named " + j.get<std::string>(), false);
    // Written only on success; a failed lookup leaves the caller's pointer as it was.
    out = found;
    return true;
}

}  // namespace kestrow
