/*
 * Supplies the limit and the change per tick that the inherited energy logic works with. Both are
 * computed on each call, the limit from the sibling bonuses and the change from the movement's
 * current state.
 */
#include "vitals/Endurance.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(Endurance) {
    type.Base<Energy>();
    type.Ref("movement", &Endurance::movement);
    type.Field("_recoveryPerTick", &Endurance::_recoveryPerTick);
    type.Field("baseEndurance", &Endurance::baseEndurance);
    type.Field("drainStates", &Endurance::drainStates);
}

int32_t Endurance::max() const {
    const int32_t base = baseEndurance;
    return SaturateToInt32(int64_t{base} +
                           _bonusComponents.SumOwn(gameObject(), [base](IEnduranceBonus& b) {
                               // Each bonus is given the bare base, not the running sum, so the
                               // order of the components does not matter.
                               return b.GetEnduranceBonus(base);
                           }));
}

int32_t Endurance::recoveryPerTick() const {
    DrainState drainState;
    // With the defaults, running yields -1 per tick, not 1 - 1 = 0.
    return IsInDrainState(drainState) ? drainState.drain : _recoveryPerTick;
}

bool Endurance::IsInDrainState(DrainState& drainState) const {
    if (!movement) return false;
    const MoveState state = movement->GetMoveState();
    for (const DrainState& entry : drainStates) {
        if (entry.state == state) {
            drainState = entry;
            return true;
        }
    }
    // Without a match `drainState` keeps what the caller put in it.
    return false;
}

}  // namespace kestrow
