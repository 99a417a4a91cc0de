#pragma once
// An item container with the add, remove, count and capacity operations: the
// player's inventory and the storage chests. The algorithms themselves live in
// InventoryRules; this class applies them to the replicated slots. Every walk
// goes from slot 0 upwards, and two items match when hash, ammunition and
// durability are all equal.
#include <cstdint>

#include "items/Item.h"
#include "items/ItemContainer.h"

namespace kestrow {

class Inventory : public ItemContainer {
  public:
    ~Inventory() override = 0;

    int32_t SlotsFree() const;
    int32_t SlotsOccupied() const;
    int32_t Count(const Item& item) const;
    // Whether `amount` of `item` would fit; changes nothing. Clients ask it of
    // their copy too (the crafting panel's button).
    bool CanAdd(const Item& item, int32_t amount) const;
    // Server: tops up stacks of the same item before it uses empty slots;
    // changes nothing when the whole amount does not fit.
    bool Add(const Item& item, int32_t amount);
    // Server: removes up to `amount`; with fewer held it removes them all and
    // returns false, so callers check Count first.
    bool Remove(const Item& item, int32_t amount);
};

}  // namespace kestrow
