/*
 * Computes new values for a pair of slots without touching the ones passed in, so a caller can
 * drop the result and nothing has changed.
 */
#include "items/SlotMoves.h"

namespace kestrow {

SlotPair SlotMoves::Swap(const ItemSlot& source, const ItemSlot& target) {
    return {target, source};
}

std::optional<SlotPair> SlotMoves::Split(const ItemSlot& source, const ItemSlot& target) {
    if (source.amount < 2 || target.amount != 0) return std::nullopt;
    // Rounds down: 7 gives 3 to the target and leaves 4.
    int32_t half = source.amount / 2;
    return SlotPair{ItemSlot{source.item, source.amount - half}, ItemSlot{source.item, half}};
}

bool SlotMoves::CanMerge(const ItemSlot& source, const ItemSlot& target) {
    return source.amount > 0 && target.amount > 0 && source.item == target.item;
}

std::optional<SlotPair> SlotMoves::Merge(const ItemSlot& source, const ItemSlot& target) {
    if (!CanMerge(source, target)) return std::nullopt;
    SlotPair result{source, target};
    // put is what fitted: with a stack limit of 20, moving 10 onto 15 puts 5 and leaves 5.
    int32_t put = result.target.IncreaseAmount(source.amount);
    result.source.DecreaseAmount(put);
    return result;
}

}  // namespace kestrow
