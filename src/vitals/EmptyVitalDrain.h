#pragma once
// What an empty vital costs: while any of `vitals` (thirst, hunger, cold) is
// empty, health stops recovering and each empty one takes `drainPerEmptyVital`
// more per health tick, on top of what the vital's own underflow passes on.
// It works through the health's recovery bonus, so the cost starts and stops
// on the very tick a vital empties or is refilled.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "vitals/IHealthBonus.h"

namespace kestrow {

class Energy;
class Health;

class EmptyVitalDrain : public Component, public IHealthBonus {
  public:
    Health* health = nullptr;  // the health on the same object
    std::vector<Energy*> vitals;
    int32_t drainPerEmptyVital = 1;

    // How many of `vitals` are empty now.
    int32_t EmptyVitals() const;

    int32_t GetHealthBonus(int32_t baseHealth) override;
    // 0 while no vital is empty; else the health's own recovery taken back and
    // the drain of each empty vital.
    int32_t GetHealthRecoveryBonus() override;
};

}  // namespace kestrow
