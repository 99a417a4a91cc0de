#pragma once
// One shoulder bone that ShouldersLookAt turns towards the aim: its rest
// rotation in world space (taken with the player unrotated) and an authored
// offset that makes the arm, not the bone's own axis, point at the target.
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Transform;

struct ShoulderInfo {
    Transform* bone = nullptr;
    Quaternion initialRotation{1, 0, 0, 0};
    Vector3 rotationOffset{0, 0, 0};  // Euler degrees
};

}  // namespace kestrow
