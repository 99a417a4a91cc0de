/*
 * Works out the maximum and the recovery per tick on each call, as a template base plus the
 * object's own bonuses, clamped to 32 bits.
 */
#include "vitals/Nutrition.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Nutrition) {
    type.Base<Energy>();
    type.Field("baseRecoveryPerTick", &Nutrition::baseRecoveryPerTick);
    type.Field("baseNutrition", &Nutrition::baseNutrition);
}

int32_t Nutrition::max() const {
    const int32_t base = baseNutrition;
    // Each bonus is given the plain base, not the running sum, so the order of the components does
    // not affect what they are asked.
    return SaturateToInt32(int64_t{base} +
                           _bonusComponents.SumOwn(gameObject(), [base](INutritionBonus& b) {
                               return b.GetNutritionBonus(base);
                           }));
}

int32_t Nutrition::recoveryPerTick() const {
    return SaturateToInt32(int64_t{baseRecoveryPerTick} +
                           _bonusComponents.SumOwn(gameObject(), [](INutritionBonus& b) {
                               return b.GetNutritionRecoveryBonus();
                           }));
}

}  // namespace kestrow
