#pragma once
// An item value: which definition it is (by name hash) and the two values that
// differ between copies of one kind. Copied freely; no identity.
#include <cstdint>

namespace kestrow {

struct Item {
    int32_t hash = 0;
    int32_t ammo = 0;
    int32_t durability = 0;

    bool operator==(const Item&) const = default;
};

}  // namespace kestrow
