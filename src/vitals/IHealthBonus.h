#pragma once
// Implemented by components that raise the health of their object (worn
// equipment). Health adds the bonuses of every such component on its object.
#include <cstdint>

namespace kestrow {

class IHealthBonus {
  public:
    virtual ~IHealthBonus() = default;
    virtual int32_t GetHealthBonus(int32_t baseHealth) = 0;
    virtual int32_t GetHealthRecoveryBonus() = 0;
};

}  // namespace kestrow
