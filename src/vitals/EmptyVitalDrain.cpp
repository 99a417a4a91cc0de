/*
 * Turns the number of empty vitals into a negative health recovery bonus, counted afresh on each
 * read.
 */
#include "vitals/EmptyVitalDrain.h"

#include "platform/engine/ComponentRegistry.h"
#include "vitals/Health.h"
#include "vitals/SaturatingInt.h"

namespace kestrow {

KESTROW_COMPONENT(EmptyVitalDrain) {
    type.Ref("health", &EmptyVitalDrain::health);
    type.Ref("vitals", &EmptyVitalDrain::vitals);
    type.Field("drainPerEmptyVital", &EmptyVitalDrain::drainPerEmptyVital);
}

int32_t EmptyVitalDrain::EmptyVitals() const {
    int32_t empty = 0;
    for (const Energy* vital : vitals)
        if (vital && vital->current() <= 0) ++empty;
    return empty;
}

int32_t EmptyVitalDrain::GetHealthBonus(int32_t) {
    return 0;
}

int32_t EmptyVitalDrain::GetHealthRecoveryBonus() {
    const int32_t empty = EmptyVitals();
    if (empty == 0 || !health) return 0;
    // With a base recovery of 2, a drain of 1 and two empty vitals this is -2 - 2 = -4, a net -2
    // once added to the base. Negating in 64 bits avoids overflow.
    return SaturateToInt32(-int64_t{health->baseRecoveryPerTick} -
                           int64_t{drainPerEmptyVital} * empty);
}

}  // namespace kestrow
