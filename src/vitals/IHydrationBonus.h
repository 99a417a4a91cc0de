#pragma once
// Implemented by components that raise the hydration of their object (worn
// equipment). Hydration adds the bonuses of every such component on its object.
#include <cstdint>

namespace kestrow {

class IHydrationBonus {
  public:
    virtual ~IHydrationBonus() = default;
    virtual int32_t GetHydrationBonus(int32_t baseHydration) = 0;
    virtual int32_t GetHydrationRecoveryBonus() = 0;
};

}  // namespace kestrow
