/*
 * Holds a stored integer between 0 and max() and moves it with a repeating server timer.
 * OnStartServer fills the value if asked and starts the timer, each tick runs Recover, and Recover
 * writes through SetCurrent, which clamps and raises onEmpty. Excess goes through the receiving
 * energy's own SetCurrent, so that one's limits and event apply too.
 */
#include "vitals/Energy.h"

#include <algorithm>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "vitals/Health.h"
#include "vitals/SaturatingInt.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(Energy) {
    type.Base<NetworkBehaviour>();
    type.Field("recoveryTickRate", &Energy::recoveryTickRate);
    type.Ref("health", &Energy::health);
    type.Ref("overflowInto", &Energy::overflowInto);
    type.Ref("underflowInto", &Energy::underflowInto);
    type.Field("spawnFull", &Energy::spawnFull);
    type.EventField("onEmpty", &Energy::onEmpty);
    type.Method("Recover", &Energy::Recover);
}

int32_t Energy::current() const {
    // Only the reading is lowered: a stored 120 reads as 100 under a max of 100, and as 120 again
    // if the max returns before the next write.
    return std::min(_current.get(), max());
}

void Energy::SetCurrent(int32_t value) {
    const int32_t old = _current.get();
    // The lower bound wins when a bonus made max negative: an energy is never
    // below 0, whatever its limit says.
    const int32_t limit = max();
    const int32_t stored = std::max(0, std::min(value, limit));
    _current = stored;
    // Only a change from nonzero to 0 counts, so writing 0 again stays silent. The value is
    // already stored when listeners run.
    if (old != 0 && stored == 0) onEmpty.Invoke();
}

float Energy::Percent() const {
    const int32_t now = current();
    const int32_t limit = max();
    if (now == 0 || limit == 0) return 0.0f;
    return static_cast<float>(now) / static_cast<float>(limit);
}

void Energy::Recover() {
    if (!RequireServer(*this, "Recover")) return;
    // A dead entity's vitals stay as they were, its health included.
    if (!isActiveAndEnabled() || (health && health->current() <= 0)) return;
    // Kept unclamped in 64 bits, since the excess below is measured from it.
    const int64_t next = int64_t{current()} + recoveryPerTick();
    SetCurrent(SaturateToInt32(next));
    // For example, current 2 with a recovery of -5 gives -3: this energy stores 0 and the other
    // goes from 50 to 47.
    if (next < 0 && underflowInto) {
        underflowInto->SetCurrent(SaturateToInt32(underflowInto->current() + next));
    } else if (next > max() && overflowInto) {
        // With current 95, recovery 10 and max 100, `next` is 105, so 5 flows on.
        overflowInto->SetCurrent(SaturateToInt32(overflowInto->current() + next - max()));
    }
}

void Energy::OnStartServer() {
    if (spawnFull) SetCurrent(max());
    // Starting twice must not leave two timers, which would double the recovery.
    StopRecovering();
    if (recoveryTickRate <= 0) {
        world().log().Warning(gameObject().name() + ": recoveryTickRate " +
                              std::to_string(recoveryTickRate) +
                              " is not a positive number of seconds; the energy does not recover");
        return;
    }
    recoveryTimer_ = InvokeRepeating(recoveryTickRate, recoveryTickRate, [this] { Recover(); });
}

void Energy::OnStopServer() {
    StopRecovering();
}

void Energy::StopRecovering() {
    // An id of 0 means no timer is running, so a repeated call does nothing.
    if (recoveryTimer_ != 0) world().timers().Cancel(recoveryTimer_);
    recoveryTimer_ = 0;
}

}  // namespace kestrow
