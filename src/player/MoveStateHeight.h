#pragma once
// How tall the capsule is in each movement state, as a fraction of the
// controller's default height. The owner resizes inside its transitions; the
// replayed copies resize when the state of a replayed move changes.
#include "vitals/MoveState.h"

namespace kestrow {

constexpr float CapsuleHeightFactor(MoveState state) {
    switch (state) {
        case MoveState::CROUCHING:
            return 0.5f;
        case MoveState::CRAWLING:
        case MoveState::SWIMMING:
        case MoveState::DEAD:
            return 0.25f;
        default:
            return 1.0f;
    }
}

}  // namespace kestrow
