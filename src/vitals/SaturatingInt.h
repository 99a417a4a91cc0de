#pragma once
// Vitals and damage add numbers that come from templates and bonuses; a sum
// that leaves the 32-bit range is pinned to its end instead of wrapping, so a
// silly bonus in a template cannot turn a full health bar into an empty one.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace kestrow {

constexpr int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace kestrow
