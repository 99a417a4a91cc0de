#pragma once
// Which colliders a physics query may report. Trigger volumes are skipped
// unless asked for: aim rays and ground probes must pass through water, ladders
// and aggro spheres, and those are the game's only triggers.
#include <cstdint>
#include <limits>

#include "platform/physics/Bounds.h"
#include "platform/physics/LayerMask.h"

namespace kestrow {

class Collider;
class Transform;

struct QueryFilter {
    int32_t layerMask = LayerMask::kDefaultRaycastLayers;
    bool hitTriggers = false;
    // Up to two colliders the query passes through (the caster's own shapes).
    const Collider* ignore[2] = {nullptr, nullptr};
    // Colliders of this object and its descendants are passed through too.
    const Transform* ignoreHierarchy = nullptr;
    // Heightfields lower than `heightfieldsBelow` everywhere inside `area` are
    // passed through: a shape above the ground cannot meet them, and the
    // ground's many triangles make it the dearest thing to sweep against.
    float heightfieldsBelow = -std::numeric_limits<float>::infinity();
    Bounds area;

    bool Ignores(const Collider* c) const { return c == ignore[0] || c == ignore[1]; }
};

}  // namespace kestrow
