#pragma once
// Stamina: recovers while the player stands, walks or crouches and drains in
// the movement states listed in drainStates (running and jumping by default).
// A drain replaces the recovery; it is not added to it.
#include <vector>

#include "vitals/BonusComponents.h"
#include "vitals/DrainState.h"
#include "vitals/Energy.h"
#include "vitals/IEnduranceBonus.h"
#include "vitals/IMoveStateSource.h"

namespace kestrow {

class Endurance : public Energy {
  public:
    IMoveStateSource* movement = nullptr;  // the player's movement
    int32_t _recoveryPerTick = 1;
    int32_t baseEndurance = 10;
    std::vector<DrainState> drainStates{{MoveState::RUNNING, -1}, {MoveState::AIRBORNE, -1}};

    // baseEndurance + the endurance bonuses of the object's components.
    int32_t max() const override;
    // The matching drain, else _recoveryPerTick.
    int32_t recoveryPerTick() const override;
    // True, with the first entry that matches the movement's state.
    bool IsInDrainState(DrainState& drainState) const;

  private:
    mutable BonusComponents<IEnduranceBonus> _bonusComponents;
};

}  // namespace kestrow
