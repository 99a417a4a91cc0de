/*
 * Both new slot values are worked out by SlotMoves before the first write, so from and to may be
 * the same list.
 */
#include "player/SlotTransfer.h"

#include "items/SlotMoves.h"

namespace kestrow {

void SlotTransfer::Swap(SyncListItemSlot& from, int32_t fromIndex, SyncListItemSlot& to,
                        int32_t toIndex) {
    // The two slots must differ: with one slot named twice, the second Set would replace the
    // first.
    const SlotPair moved = SlotMoves::Swap(from[fromIndex], to[toIndex]);
    from.Set(fromIndex, moved.source);
    to.Set(toIndex, moved.target);
}

void SlotTransfer::Split(SyncListItemSlot& from, int32_t fromIndex, SyncListItemSlot& to,
                         int32_t toIndex) {
    // Empty when the split does not apply; both slots then stay as they are.
    if (auto moved = SlotMoves::Split(from[fromIndex], to[toIndex])) {
        from.Set(fromIndex, moved->source);
        to.Set(toIndex, moved->target);
    }
}

void SlotTransfer::Merge(SyncListItemSlot& from, int32_t fromIndex, SyncListItemSlot& to,
                         int32_t toIndex) {
    if (auto moved = SlotMoves::Merge(from[fromIndex], to[toIndex])) {
        from.Set(fromIndex, moved->source);
        to.Set(toIndex, moved->target);
    }
}

}  // namespace kestrow
