#pragma once
// The answer of every use check: usable now, still cooling down, lacking what
// it consumes (a ranged weapon with an empty magazine), or not usable from
// this place at all. One byte wherever it travels.
#include <cstdint>

namespace kestrow {

enum class Usability : uint8_t { Usable = 0, Cooldown = 1, Empty = 2, Never = 3 };

}  // namespace kestrow
