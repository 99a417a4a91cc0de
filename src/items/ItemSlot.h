#pragma once
// A stack of items in a container slot; amount 0 means the slot is empty.
#include <cstdint>

#include "items/Item.h"

namespace kestrow {

struct ItemSlot {
    Item item;
    int32_t amount = 0;

    bool operator==(const ItemSlot&) const = default;
};

}  // namespace kestrow
