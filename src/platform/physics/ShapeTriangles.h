#pragma once
// Triangles of the primitive shapes, for the navigation build. Round shapes
// come out as coarse polyhedra: the navigation mesh is built on a 0.3 m grid,
// so finer ones would change nothing.
#include "platform/engine/MathUtil.h"
#include "platform/physics/TriangleSoup.h"

namespace kestrow {

class ShapeTriangles {
  public:
    static void Box(TriangleSoup& out, const Vector3& position, const Quaternion& rotation,
                    const Vector3& halfExtents);
    // A capsule along local `axis` (0 x, 1 y, 2 z); halfSegment 0 is a sphere.
    static void Capsule(TriangleSoup& out, const Vector3& position, const Quaternion& rotation,
                        float radius, float halfSegment, int axis);
};

}  // namespace kestrow
