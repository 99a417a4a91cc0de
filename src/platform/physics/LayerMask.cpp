/*
 * Finds layers by a plain scan of one fixed table, where an entry's index is its layer number.
 */
#include "platform/physics/LayerMask.h"

#include <array>

namespace kestrow {

namespace {

// Entries past the last one written are empty views, so layers 18 to 31 have no name.
constexpr std::array<std::string_view, LayerMask::kCount> kNames = {
    "Default",
    "TransparentFX",
    "Ignore Raycast",
    "",
    "Water",
    "UI",
    "",
    "",
    "Terrain",
    "Player",
    "Monster",
    "Interactable",
    "Structure",
    "Weapon",
    "Projectile",
    "Trigger",
    "HideInFirstPerson",
    "NoDepthInFirstPerson",
};

}  // namespace

std::string_view LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? kNames[layer] : std::string_view();
}

int LayerMask::NameToLayer(std::string_view name) {
    // An empty name would otherwise match layer 3, the first unnamed slot.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int32_t>(mask);
}

}  // namespace kestrow
