#include "vitals/Health.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Health) {
    type.Base<Energy>();
    type.Field("baseRecoveryPerTick", &Health::baseRecoveryPerTick);
    type.Field("baseHealth", &Health::baseHealth);
}

int32_t Health::max() const {
    _bonusComponents.CollectOnce(gameObject());
    const int32_t base = baseHealth;
    return SaturateToInt32(int64_t{base} + _bonusComponents.Sum([base](IHealthBonus& b) {
        return b.GetHealthBonus(base);
    }));
}

int32_t Health::recoveryPerTick() const {
    _bonusComponents.CollectOnce(gameObject());
    return SaturateToInt32(int64_t{baseRecoveryPerTick} + _bonusComponents.Sum([](IHealthBonus& b) {
        return b.GetHealthRecoveryBonus();
    }));
}

void Health::Awake() {
    // Authors rarely point a health at itself; it is what they mean.
    if (!health) health = this;
}

}  // namespace kestrow
