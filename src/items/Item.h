#pragma once
// An item value: which definition it is (by name hash) and the two values that
// differ between copies of one kind. Copied freely; no identity. Everything that
// belongs to the definition is read through the registry each time (data()).
#include <cstdint>
#include <string>

namespace kestrow {

class ScriptableItem;

struct Item {
    int32_t hash = 0;
    int32_t ammo = 0;
    int32_t durability = 0;

    Item() = default;
    constexpr Item(int32_t hash, int32_t ammo, int32_t durability)
        : hash(hash), ammo(ammo), durability(durability) {}
    // A fresh copy of the kind: no ammunition loaded, full durability.
    explicit Item(const ScriptableItem& definition);

    bool operator==(const Item&) const = default;

    // The definition. A hash the registry does not hold logs an error and yields an inert
    // stand-in (no name, stack size 0, no durability) instead of failing the caller's frame.
    const ScriptableItem& data() const;
    // nullptr for a hash the registry does not hold; for callers that expect that case.
    const ScriptableItem* TryData() const;

    const std::string& name() const;
    int32_t maxStack() const;
    int32_t maxDurability() const;
    bool destroyable() const;
    const std::string& image() const;

    float DurabilityPercent() const;
    // False for a worn-out item: it gives no bonus and cannot be used.
    bool CheckDurability() const;
    std::string ToolTip() const;
};

}  // namespace kestrow
