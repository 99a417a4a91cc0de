/*
 * Registers the test components with the engine, so that JSON templates can create them by type
 * name and set the fields listed here.
 */
#include "VitalsTestComponents.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow::testing {

KESTROW_COMPONENT(TestMovement) {
    type.Field("state", &TestMovement::state);
}

KESTROW_COMPONENT(TestBonus) {
    type.Field("health", &TestBonus::health);
    type.Field("healthRecovery", &TestBonus::healthRecovery);
    type.Field("hydration", &TestBonus::hydration);
    type.Field("damage", &TestBonus::damage);
    type.Field("defense", &TestBonus::defense);
}

KESTROW_COMPONENT(TestSurvivor) {
    // Brings in Entity's fields, since TestSurvivor declares none itself.
    type.Base<Entity>();
}

}  // namespace kestrow::testing
