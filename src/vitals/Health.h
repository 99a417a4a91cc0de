#pragma once
// Hit points, the energy every entity has. Its own health is itself, so a
// dead entity's health stops recovering like every other vital.
#include "vitals/BonusComponents.h"
#include "vitals/Energy.h"
#include "vitals/IHealthBonus.h"

namespace kestrow {

class Health : public Energy {
  public:
    int32_t baseRecoveryPerTick = 0;
    int32_t baseHealth = 100;

    // baseHealth + the health bonuses of the object's components.
    int32_t max() const override;
    int32_t recoveryPerTick() const override;

    void Awake() override;

  private:
    mutable BonusComponents<IHealthBonus> _bonusComponents;
};

}  // namespace kestrow
