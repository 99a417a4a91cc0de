/*
 * Registers a hit zone's damage multiplier as a component field.
 */
#include "vitals/DamageArea.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(DamageArea) {
    type.Field("multiplier", &DamageArea::multiplier);
}

}  // namespace kestrow
