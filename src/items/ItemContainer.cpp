/*
 * Supplies the container base's name lookup, delegated to the shared inventory rules, and its
 * component registration.
 */
#include "items/ItemContainer.h"

#include "items/InventoryRules.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

// Pure virtual, yet derived destructors still call it.
ItemContainer::~ItemContainer() = default;

int32_t ItemContainer::GetItemIndexByName(const std::string& itemName) const {
    return InventoryRules::GetItemIndexByName(slots.reader(), itemName);
}

KESTROW_COMPONENT(ItemContainer) {
    type.Base<NetworkBehaviour>();
}

}  // namespace kestrow
