#pragma once
// The 32 physics layers by name and the bit masks made of them. The names are
// the project's fixed table; a mask has bit 1 << layer set for each layer in it.
//
//   0 Default        2 Ignore Raycast  4 Water          5 UI
//   8 Terrain        9 Player         10 Monster        11 Interactable
//  12 Structure     13 Weapon         14 Projectile     15 Trigger
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kestrow {

class LayerMask {
  public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr int kTerrain = 8;
    static constexpr int kPlayer = 9;
    static constexpr int kMonster = 10;
    static constexpr int kInteractable = 11;
    static constexpr int kStructure = 12;
    static constexpr int kWeapon = 13;
    static constexpr int kProjectile = 14;
    static constexpr int kTrigger = 15;

    static constexpr int32_t kEverything = -1;
    // What a query hits when the caller names no mask: every layer but "Ignore Raycast".
    static constexpr int32_t kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);

    // The layer's name, empty for an unnamed layer or one out of range.
    static std::string_view LayerToName(int layer);
    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The mask of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    static bool Contains(int32_t mask, int layer) { return (mask >> layer) & 1; }
};

}  // namespace kestrow
