#pragma once
// A path over the navigation mesh as its corner points, start and end included.
// A partial path ends at the reachable point nearest to the destination.
#include <vector>

#include "platform/engine/MathUtil.h"

namespace kestrow {

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;

    float Length() const {
        float length = 0;
        for (size_t i = 1; i < corners.size(); ++i)
            length += glm::distance(corners[i - 1], corners[i]);
        return length;
    }
};

}  // namespace kestrow
