/*
 * Turns an item value, which carries just a name hash and two counters, into answers about its
 * kind. The accessors go through data(), which looks the hash up in the registry and falls back to
 * one shared inert definition. Nothing from the definition is cached in the item.
 */
#include "items/Item.h"

#include <cmath>

#include "core/Extensions.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "items/ToolTipText.h"
#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

// What data() answers for an unknown hash: nothing stacks onto it, it wears nothing and
// shows no tooltip, so the slot stays visible but inert until the content is fixed.
const ScriptableItem& MissingDefinition() {
    static const ScriptableItem missing = [] {
        ScriptableItem definition;
        definition.maxStack = 0;
        definition.maxDurability = 0;
        return definition;
    }();
    return missing;
}

// Despite the name this is a fraction, not a percentage: 30 of 120 gives 0.25. It is not clamped,
// so a durability above the maximum gives more than 1.
float DurabilityPercent(int32_t durability, int32_t maxDurability) {
    // A maximum of 0 would otherwise divide by zero.
    if (durability == 0 || maxDurability == 0) return 0.0f;
    return static_cast<float>(durability) / static_cast<float>(maxDurability);
}

}  // namespace

Item::Item(const ScriptableItem& definition)
    : hash(Extensions::GetStableHashCode(definition.name())),
      durability(definition.maxDurability) {}

const ScriptableItem* Item::TryData() const {
    return ScriptableItem::dict().Find(hash);
}

// The fallback is a static object, so the returned reference stays valid in both cases. Each call
// with an unknown hash logs again.
const ScriptableItem& Item::data() const {
    if (const ScriptableItem* definition = TryData()) return *definition;
    Logger::Process().Error("There is no ScriptableItem with hash=" + std::to_string(hash) +
                            ". Make sure that all ScriptableItems are in the Resources folder "
                            "so they are loaded properly.");
    return MissingDefinition();
}

const std::string& Item::name() const {
    return data().name();
}
int32_t Item::maxStack() const {
    return data().maxStack;
}
int32_t Item::maxDurability() const {
    return data().maxDurability;
}
bool Item::destroyable() const {
    return data().destroyable;
}
const std::string& Item::image() const {
    return data().image;
}

float Item::DurabilityPercent() const {
    return kestrow::DurabilityPercent(durability, maxDurability());
}

// A maximum of 0 marks a kind that does not wear, so its durability of 0 still passes.
bool Item::CheckDurability() const {
    return maxDurability() == 0 || durability > 0;
}

std::string Item::ToolTip() const {
    const ScriptableItem& definition = data();
    ToolTipText tip(definition.ToolTip());
    tip.Fill("{AMMO}", ammo);
    if (definition.maxDurability > 0) {
        float percent = kestrow::DurabilityPercent(durability, definition.maxDurability);
        // Rounded rather than cut off: 2 of 3 shows 67, not 66.
        tip.Fill("{DURABILITY}", static_cast<int32_t>(std::lround(percent * 100.0f)));
    }
    return tip.str();
}

}  // namespace kestrow
