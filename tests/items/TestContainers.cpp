/*
 * Registers the test containers as components and declares the base type each is registered under.
 */
#include "TestContainers.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow::testing {

KESTROW_COMPONENT(TestChest) {
    type.Base<Inventory>();
}

KESTROW_COMPONENT(TestGear) {
    type.Base<Equipment>();
}

KESTROW_COMPONENT(TestCooldownBoard) {
    type.Base<NetworkBehaviour>();
}

}  // namespace kestrow::testing
