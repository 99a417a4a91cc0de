#pragma once
// Where a navigation query met the mesh: the sampled point, or where a ray
// along the surface was stopped by the mesh's edge.
#include "platform/engine/MathUtil.h"

namespace kestrow {

struct NavMeshHit {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 0, 0};  // for a ray: the blocking edge's outward normal, horizontal
    float distance = 0;
    bool hit = false;
};

}  // namespace kestrow
