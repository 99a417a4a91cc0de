#pragma once
// Body heat in hundredths of a degree Celsius (3650 is 36.50 °C). It cools by
// default and warms near a heat source: the nearest heat source whose trigger
// the object entered counts until the object leaves that trigger. Triggers are
// tracked wherever physics runs, but only the server's ticks use the result.
#include "platform/engine/WeakRef.h"
#include "vitals/BonusComponents.h"
#include "vitals/Energy.h"
#include "vitals/HeatSource.h"
#include "vitals/ITemperatureBonus.h"

namespace kestrow {

class Temperature : public Energy {
  public:
    int32_t baseRecoveryPerTick = -1;
    int32_t _max = 3650;
    WeakRef<HeatSource> currentHeatSource;  // none while no heat source warms us

    // _max: no bonus raises body heat's limit.
    int32_t max() const override { return _max; }
    // base + temperature bonuses + the current heat source's bonus.
    int32_t recoveryPerTick() const override;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    mutable BonusComponents<ITemperatureBonus> _bonusComponents;
};

}  // namespace kestrow
