#pragma once
// A stack of items in a container slot; amount 0 means the slot is empty. Emptying a slot
// may leave the old item fields in place: they carry no meaning while amount is 0.
#include <cstdint>
#include <string>

#include "items/Item.h"

namespace kestrow {

struct ItemSlot {
    Item item;
    int32_t amount = 0;

    bool operator==(const ItemSlot&) const = default;

    // Adds up to increaseBy without passing the kind's maxStack; returns how many it added.
    // A slot already above maxStack (stored before the limit was lowered) takes nothing
    // and keeps what it holds.
    int32_t IncreaseAmount(int32_t increaseBy);
    // Removes up to reduceBy, never below 0; returns how many it removed.
    int32_t DecreaseAmount(int32_t reduceBy);
    // Empty text for an empty slot.
    std::string ToolTip() const;
};

}  // namespace kestrow
