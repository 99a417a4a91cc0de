#pragma once
// Implemented by components that raise the nutrition of their object (worn
// equipment). Nutrition adds the bonuses of every such component on its object.
#include <cstdint>

namespace kestrow {

class INutritionBonus {
  public:
    virtual ~INutritionBonus() = default;
    virtual int32_t GetNutritionBonus(int32_t baseNutrition) = 0;
    virtual int32_t GetNutritionRecoveryBonus() = 0;
};

}  // namespace kestrow
