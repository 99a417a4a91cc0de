#include "vitals/Harvestable.h"

#include "items/UsableItem.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Harvestable) {
    type.Base<Entity>();
    type.Field("toolCategory", &Harvestable::toolCategory);
    type.Field("hint", &Harvestable::hint);
}

bool Harvestable::TakesHitsFrom(const UsableItem* tool) const {
    if (toolCategory.empty()) return true;
    return tool && tool->category.starts_with(toolCategory);
}

bool Harvestable::TakesHit(const Entity& victim, const UsableItem* tool) {
    const auto* resource = dynamic_cast<const Harvestable*>(&victim);
    return !resource || resource->TakesHitsFrom(tool);
}

}  // namespace kestrow
