#pragma once
// Hunger: drains by default; an author points its underflowInto at
// the health so that an empty bar starts costing hit points.
#include "vitals/BonusComponents.h"
#include "vitals/Energy.h"
#include "vitals/INutritionBonus.h"

namespace kestrow {

class Nutrition : public Energy {
  public:
    int32_t baseRecoveryPerTick = -1;
    int32_t baseNutrition = 100;

    // baseNutrition + the nutrition bonuses of the object's components.
    int32_t max() const override;
    int32_t recoveryPerTick() const override;

  private:
    mutable BonusComponents<INutritionBonus> _bonusComponents;
};

}  // namespace kestrow
