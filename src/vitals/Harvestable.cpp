/*
 * Registers the component on top of Entity, with no fields added.
 */
#include "vitals/Harvestable.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Harvestable) {
    type.Base<Entity>();
}

}  // namespace kestrow
