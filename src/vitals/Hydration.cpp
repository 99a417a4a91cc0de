/*
 * Works out the maximum and the recovery per tick on each call, as a template base plus the
 * object's own bonuses, clamped to 32 bits.
 */
#include "vitals/Hydration.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Hydration) {
    type.Base<Energy>();
    type.Field("baseRecoveryPerTick", &Hydration::baseRecoveryPerTick);
    type.Field("baseHydration", &Hydration::baseHydration);
}

int32_t Hydration::max() const {
    const int32_t base = baseHydration;
    return SaturateToInt32(int64_t{base} +
                           _bonusComponents.SumOwn(gameObject(), [base](IHydrationBonus& b) {
                               return b.GetHydrationBonus(base);
                           }));
}

int32_t Hydration::recoveryPerTick() const {
    // A negative result is a drain: the default base of -1 with one recovery bonus of 3 gives 2.
    return SaturateToInt32(int64_t{baseRecoveryPerTick} +
                           _bonusComponents.SumOwn(gameObject(), [](IHydrationBonus& b) {
                               return b.GetHydrationRecoveryBonus();
                           }));
}

}  // namespace kestrow
