#pragma once
// Implemented by components that raise their object's maximum endurance.
// No component of the game implements it yet.
#include <cstdint>

namespace kestrow {

class IEnduranceBonus {
  public:
    virtual ~IEnduranceBonus() = default;
    virtual int32_t GetEnduranceBonus(int32_t baseEndurance) = 0;
};

}  // namespace kestrow
