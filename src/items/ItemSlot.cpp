#include "items/ItemSlot.h"

#include <algorithm>

#include "items/ToolTipText.h"

namespace kestrow {

namespace {

// Tests the lower bound first; that order decides the result when upper < lower.
int32_t Clamp(int64_t value, int64_t lower, int64_t upper) {
    if (value < lower) return static_cast<int32_t>(lower);
    if (value > upper) return static_cast<int32_t>(upper);
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t ItemSlot::IncreaseAmount(int32_t increaseBy) {
    // 64 bits: a corrupt negative amount must not overflow the room computation.
    int64_t room = std::max<int64_t>(0, int64_t{item.maxStack()} - amount);
    int32_t added = Clamp(increaseBy, 0, room);
    amount += added;
    return added;
}

int32_t ItemSlot::DecreaseAmount(int32_t reduceBy) {
    int32_t removed = Clamp(reduceBy, 0, amount);
    amount -= removed;
    return removed;
}

std::string ItemSlot::ToolTip() const {
    if (amount == 0) return "";
    return ToolTipText(item.ToolTip()).Fill("{AMOUNT}", amount).str();
}

}  // namespace kestrow
