#pragma once
// The stat bonuses a worn item gives while it is worn and not broken. The
// equipment container sums them over its slots; it sits below the player,
// whose equipment kind (EquipmentItem) carries them, so it finds them on an
// item's definition through this class alone.
#include <cstdint>

namespace kestrow {

class WornItemBonuses {
  public:
    int32_t healthBonus = 0;
    int32_t hydrationBonus = 0;
    int32_t nutritionBonus = 0;
    int32_t damageBonus = 0;
    int32_t defenseBonus = 0;

  protected:
    virtual ~WornItemBonuses() = default;
};

}  // namespace kestrow
