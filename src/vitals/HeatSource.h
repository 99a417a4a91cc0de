#pragma once
// Warmth around a campfire or furnace: sits on the object of a trigger volume,
// and a Temperature inside that volume recovers by recoveryBonus more per tick.
#include <cstdint>

#include "platform/engine/Component.h"

namespace kestrow {

class HeatSource : public Component {
  public:
    int32_t recoveryBonus = 100;
};

}  // namespace kestrow
