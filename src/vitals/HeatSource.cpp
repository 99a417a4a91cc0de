/*
 * Registers recoveryBonus so a template can set it per heat source.
 */
#include "vitals/HeatSource.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(HeatSource) {
    type.Field("recoveryBonus", &HeatSource::recoveryBonus);
}

}  // namespace kestrow
