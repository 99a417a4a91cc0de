/*
 * Derives the maximum and the recovery per tick from a template base plus the bonuses on the same
 * object, working both out afresh on each call.
 */
#include "vitals/Health.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Health) {
    type.Base<Energy>();
    type.Field("baseRecoveryPerTick", &Health::baseRecoveryPerTick);
    type.Field("baseHealth", &Health::baseHealth);
}

int32_t Health::max() const {
    const int32_t base = baseHealth;
    // The base is widened first so the addition runs in 64 bits before the clamp: 100 with bonuses
    // of 20 and 30 gives 150.
    return SaturateToInt32(int64_t{base} +
                           _bonusComponents.SumOwn(gameObject(), [base](IHealthBonus& b) {
                               return b.GetHealthBonus(base);
                           }));
}

int32_t Health::recoveryPerTick() const {
    return SaturateToInt32(int64_t{baseRecoveryPerTick} +
                           _bonusComponents.SumOwn(gameObject(), [](IHealthBonus& b) {
                               return b.GetHealthRecoveryBonus();
                           }));
}

void Health::Awake() {
    // Authors rarely point a health at itself; it is what they mean.
    if (!health) health = this;
}

}  // namespace kestrow
