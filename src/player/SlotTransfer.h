#pragma once
// Moves between two slots of the player's containers (the same list or two of
// them): the rule of SlotMoves applied and both slots written back in the same
// server step, or nothing written when the rule does not apply. The callers
// check the player's health, the indices and what may go where first.
#include <cstdint>

#include "items/SyncListItemSlot.h"

namespace kestrow {

class SlotTransfer {
  public:
    static void Swap(SyncListItemSlot& from, int32_t fromIndex, SyncListItemSlot& to,
                     int32_t toIndex);
    static void Split(SyncListItemSlot& from, int32_t fromIndex, SyncListItemSlot& to,
                      int32_t toIndex);
    static void Merge(SyncListItemSlot& from, int32_t fromIndex, SyncListItemSlot& to,
                      int32_t toIndex);
};

}  // namespace kestrow
