#pragma once
// Implemented by components that add to their entity's damage or defence
// (worn equipment, the weapon in the selected hotbar slot).
#include <cstdint>

namespace kestrow {

class ICombatBonus {
  public:
    virtual ~ICombatBonus() = default;
    virtual int32_t GetDamageBonus() = 0;
    virtual int32_t GetDefenseBonus() = 0;
};

}  // namespace kestrow
