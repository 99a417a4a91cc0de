#pragma once
// What an item definition's use rules need of the one who uses the item: the
// cooldowns of item categories and the vitals a consumable changes. The
// player implements it; the use rules (player/kinds) reach a player's
// cooldowns and vitals through it rather than through its components.
#include <cstdint>
#include <string>

namespace kestrow {

enum class ItemUserVital : uint8_t { Health, Hydration, Nutrition };

class ItemUser {
  public:
    // Seconds left of the category's cooldown, 0 when it is not running.
    virtual float GetItemCooldown(const std::string& cooldownCategory) const = 0;
    // Starts the category's cooldown for `cooldown` seconds from now.
    virtual void SetItemCooldown(const std::string& cooldownCategory, float cooldown) = 0;
    // Server: adds `amount` (negative takes away) to the vital, clamped to
    // its range by the vital itself.
    virtual void AddToVital(ItemUserVital vital, int32_t amount) = 0;

  protected:
    ~ItemUser() = default;
};

}  // namespace kestrow
