#include "vitals/Temperature.h"

#include <glm/geometric.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace kestrow {

KESTROW_COMPONENT(Temperature) {
    type.Base<Energy>();
    type.Field("baseRecoveryPerTick", &Temperature::baseRecoveryPerTick);
    type.Field("_max", &Temperature::_max);
}

namespace {

HeatSource* HeatSourceOf(const Collider& trigger) {
    return trigger.isTrigger ? trigger.gameObject().GetComponent<HeatSource>() : nullptr;
}

}  // namespace

int32_t Temperature::recoveryPerTick() const {
    const HeatSource* heat = currentHeatSource.get();
    return SaturateToInt32(
        int64_t{baseRecoveryPerTick} +
        _bonusComponents.SumOwn(
            gameObject(), [](ITemperatureBonus& b) { return b.GetTemperatureRecoveryBonus(); }) +
        (heat ? heat->recoveryBonus : 0));
}

void Temperature::OnTriggerEnter(Collider& other) {
    HeatSource* entered = HeatSourceOf(other);
    if (!entered) return;
    HeatSource* current = currentHeatSource.get();
    const Vector3 here = transform().position();
    // Only a strictly nearer fire takes over, so standing between two equal
    // fires does not flip between them.
    if (!current || glm::distance(entered->transform().position(), here) <
                        glm::distance(current->transform().position(), here))
        currentHeatSource.Reset(entered);
}

void Temperature::OnTriggerExit(Collider& other) {
    // Another fire whose trigger still holds us is not taken up again until
    // we walk into it anew; cheap, and players step in and out all the time.
    HeatSource* left = HeatSourceOf(other);
    if (left && currentHeatSource.get() == left) currentHeatSource.Reset();
}

}  // namespace kestrow
