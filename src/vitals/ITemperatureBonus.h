#pragma once
// Implemented by components that change how fast their object's body heat
// recovers. No component of the game implements it yet.
#include <cstdint>

namespace kestrow {

class ITemperatureBonus {
  public:
    virtual ~ITemperatureBonus() = default;
    virtual int32_t GetTemperatureRecoveryBonus() = 0;
};

}  // namespace kestrow
