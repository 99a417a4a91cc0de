#pragma once
// What the server writes into a pick-up it is about to spawn for a dropped
// item. The player's inventory, below the world objects in the build, finds
// the pick-up's component by this interface on the new object.
#include <cstdint>

#include "items/Item.h"

namespace kestrow {

class ItemDropContent {
  public:
    virtual ~ItemDropContent() = default;
    // Server, before the spawn: the exact item (ammunition and durability
    // kept) and how many of it.
    virtual void SetContent(const Item& item, int32_t amount) = 0;
};

}  // namespace kestrow
