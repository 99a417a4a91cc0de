#pragma once
// What a ray, line or sphere cast reports about the first thing it met.
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Collider;

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

}  // namespace kestrow
