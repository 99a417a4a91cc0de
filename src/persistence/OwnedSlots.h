#pragma once
// The slots of one world container (a storage chest or a furnace) under its unique
// scene name, as the periodic save hands them to the database.
#include <string>
#include <vector>

#include "items/ItemSlot.h"

namespace kestrow {

struct OwnedSlots {
    std::string owner;
    std::vector<ItemSlot> slots;  // a furnace's are ingredient, fuel, result
};

}  // namespace kestrow
