/*
 * Stores a box as two corners and answers its queries axis by axis, relying on min not exceeding
 * max.
 */
#pragma once
// An axis-aligned box in world space: what a collider or a capsule covers.
#include <algorithm>

#include "platform/engine/MathUtil.h"

namespace kestrow {

struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    // Extents are half sizes: center 5 and extent 2 on an axis give 3 to 7, size 4.
    static Bounds FromCenterExtents(const Vector3& center, const Vector3& extents) {
        return {center - extents, center + extents};
    }
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    // Touching boxes intersect.
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    // A default Bounds is a point at the origin, not empty: growing it by 2 to 3 gives 0 to 3.
    void Encapsulate(const Bounds& o) {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
    // A point inside comes back unchanged.
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min, max); }
};

}  // namespace kestrow
