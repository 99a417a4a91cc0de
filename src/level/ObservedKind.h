#pragma once
// What a networked object is to interest management, for the per-connection
// bounds: a crowd at one spot must not make every client hold every player,
// monster, drop and structure around it. Anything else (doors, chests,
// furnaces) is few and fixed, and stays unbounded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace kestrow {

enum class ObservedKind : uint8_t { Player, Monster, Drop, Structure, Other };

inline constexpr size_t kBoundedKinds = 4;  // every kind before Other

// How many objects of each bounded kind one connection observes at most
// (its own player not counted), nearest first.
struct ObserverBounds {
    std::array<uint32_t, kBoundedKinds> most{100, 64, 128, 512};

    bool bounded(ObservedKind kind) const { return kind != ObservedKind::Other; }
    uint32_t of(ObservedKind kind) const {
        return bounded(kind) ? most[static_cast<size_t>(kind)]
                             : std::numeric_limits<uint32_t>::max();
    }
};

}  // namespace kestrow
