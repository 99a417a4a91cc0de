/*
 * Applies the InventoryRules algorithms to this container's slots. Queries go through a reader;
 * Add and Remove first ask whether the slots may be changed, then work through a writer.
 */
#include "items/Inventory.h"

#include "items/InventoryRules.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

// Pure virtual in the header, but derived destructors still call it, so it needs a body.
Inventory::~Inventory() = default;

int32_t Inventory::SlotsFree() const {
    return InventoryRules::SlotsFree(slots.reader());
}

int32_t Inventory::SlotsOccupied() const {
    return InventoryRules::SlotsOccupied(slots.reader());
}

int32_t Inventory::Count(const Item& item) const {
    return InventoryRules::Count(slots.reader(), item);
}

bool Inventory::CanAdd(const Item& item, int32_t amount) const {
    return InventoryRules::CanAdd(slots.reader(), item, amount);
}

// The refusal comes before the rules run: a client's copy would otherwise
// answer true for an add that wrote nothing.
bool Inventory::Add(const Item& item, int32_t amount) {
    if (!slots.CanChange("Add")) return false;
    auto writer = slots.writer();
    return InventoryRules::Add(writer, item, amount, world().log());
}

bool Inventory::Remove(const Item& item, int32_t amount) {
    if (!slots.CanChange("Remove")) return false;
    auto writer = slots.writer();
    // Unlike the refusal above, false here can mean that stacks were already taken: 5 asked with 3
    // held removes the 3.
    return InventoryRules::Remove(writer, item, amount);
}

KESTROW_COMPONENT(Inventory) {
    type.Base<ItemContainer>();
}

}  // namespace kestrow
