#pragma once
// The rules every container command uses to move items between two slots
// (inventory, hotbar, equipment, furnace, storage). Each takes the two slot
// values and gives their new values, or nothing when the rule does not apply;
// the caller writes both back in the same server step. The callers check the
// player's health and the indices first.
#include <optional>

#include "items/ItemSlot.h"

namespace kestrow {

struct SlotPair {
    ItemSlot source;
    ItemSlot target;
};

class SlotMoves {
  public:
    // The two slots exchange their whole values, empty or not.
    static SlotPair Swap(const ItemSlot& source, const ItemSlot& target);
    // Half of a stack of at least 2 into an empty target; an odd stack leaves the
    // larger half in the source.
    static std::optional<SlotPair> Split(const ItemSlot& source, const ItemSlot& target);
    // As much of the source as the target's stack takes, when both hold equal items;
    // the rest stays in the source.
    static std::optional<SlotPair> Merge(const ItemSlot& source, const ItemSlot& target);
    // True when both slots hold something and their items are equal.
    static bool CanMerge(const ItemSlot& source, const ItemSlot& target);
};

}  // namespace kestrow
