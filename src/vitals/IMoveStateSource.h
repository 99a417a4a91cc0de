#pragma once
// What Endurance needs of the movement: its current state. PlayerMovement
// implements it; the vitals sit below the player layer and never name it.
#include "vitals/MoveState.h"

namespace kestrow {

class IMoveStateSource {
  public:
    virtual ~IMoveStateSource() = default;
    virtual MoveState GetMoveState() const = 0;
};

}  // namespace kestrow
