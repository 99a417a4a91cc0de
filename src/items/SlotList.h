#pragma once
// What the container algorithms need of a list of slots: its length, reading
// a slot, and writing one back (a replicated list records the write as a change).
#include <concepts>
#include <cstddef>
#include <vector>

#include "items/ItemSlot.h"

namespace kestrow {

// What the read-only rules (counts, capacity, lookups) need: length and reading.
template <class L>
concept ReadableSlotList = requires(const L& view, size_t i) {
    { view.size() } -> std::convertible_to<size_t>;
    { view[i] } -> std::convertible_to<const ItemSlot&>;
};

template <class L>
concept SlotList = ReadableSlotList<L> && requires(L& list, size_t i, const ItemSlot& slot) {
    list.Set(i, slot);
};

// A plain list of slots, for code and tests that need no replication.
class ItemSlotVector {
  public:
    ItemSlotVector() = default;
    explicit ItemSlotVector(std::vector<ItemSlot> slots) : slots_(std::move(slots)) {}

    size_t size() const { return slots_.size(); }
    const ItemSlot& operator[](size_t i) const { return slots_[i]; }
    void Set(size_t i, const ItemSlot& slot) { slots_[i] = slot; }
    void Add(const ItemSlot& slot) { slots_.push_back(slot); }
    const std::vector<ItemSlot>& values() const { return slots_; }

  private:
    std::vector<ItemSlot> slots_;
};

}  // namespace kestrow
