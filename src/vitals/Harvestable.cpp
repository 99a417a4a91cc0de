/*
 * Decides by category prefix whether a swing works a resource, and lets callers ask about any
 * entity.
 */
#include "vitals/Harvestable.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Harvestable) {
    type.Base<Entity>();
    type.Field("toolCategory", &Harvestable::toolCategory);
    type.Field("hint", &Harvestable::hint);
}

bool Harvestable::TakesHitsFrom(std::string_view swung) const {
    if (toolCategory.empty()) return true;
    // A toolCategory of "Axe" accepts "AxeStone" but refuses "Pickaxe" and an empty category.
    return swung.starts_with(toolCategory);
}

bool Harvestable::TakesHit(const Entity& victim, std::string_view swung) {
    const auto* resource = dynamic_cast<const Harvestable*>(&victim);
    return !resource || resource->TakesHitsFrom(swung);
}

}  // namespace kestrow
