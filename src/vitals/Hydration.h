#pragma once
// Thirst: drains by default; an author points its underflowInto at
// the health so that an empty bar starts costing hit points.
#include "vitals/BonusComponents.h"
#include "vitals/Energy.h"
#include "vitals/IHydrationBonus.h"

namespace kestrow {

class Hydration : public Energy {
  public:
    int32_t baseRecoveryPerTick = -1;
    int32_t baseHydration = 100;

    // baseHydration + the hydration bonuses of the object's components.
    int32_t max() const override;
    int32_t recoveryPerTick() const override;

  private:
    mutable BonusComponents<IHydrationBonus> _bonusComponents;
};

}  // namespace kestrow
