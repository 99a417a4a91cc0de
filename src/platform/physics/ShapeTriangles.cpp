/*
 * Appends boxes and capsules to a triangle soup as world-space triangles that face outwards. Each
 * shape first adds its vertices in a fixed order, then names them by offset from the soup's size
 * at entry, so several shapes can share one soup. Capsule vertices lie on the true surface, which
 * leaves the flat triangles slightly inside it.
 */
#include "platform/physics/ShapeTriangles.h"

#include <cmath>

namespace kestrow {

namespace {

// Adds a triangle of a convex shape wound to face away from the shape's centre.
void AddOutward(TriangleSoup& out, int a, int b, int c, const Vector3& centre) {
    const Vector3& va = out.vertices[a];
    const Vector3& vb = out.vertices[b];
    const Vector3& vc = out.vertices[c];
    Vector3 normal = glm::cross(vb - va, vc - va);
    // A negative dot product means the normal points at the centre, so swapping two corners flips
    // it. This holds only while the centre lies inside the shape.
    if (glm::dot(normal, (va + vb + vc) / 3.0f - centre) < 0)
        out.AddTriangle(a, c, b);
    else
        out.AddTriangle(a, b, c);
}

// Both swizzles are quarter turns, not mirrors: (0, 5, 0) becomes (5, 0, 0) for axis 0 and (0, 0,
// 5) for axis 2.
Vector3 AlongAxis(const Vector3& v, int axis) {
    // Local capsules are built along y; swizzle to the collider's axis.
    if (axis == 0) return {v.y, -v.x, v.z};
    if (axis == 2) return {v.x, -v.z, v.y};
    return v;
}

}  // namespace

void ShapeTriangles::Box(TriangleSoup& out, const Vector3& position, const Quaternion& rotation,
                         const Vector3& h) {
    int first = static_cast<int>(out.vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (+x, -y, +z).
        Vector3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        out.AddVertex(position + rotation * corner);
    }
    // Two triangles per face, faces as corner bit patterns.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces) {
        AddOutward(out, first + f[0], first + f[1], first + f[2], position);
        AddOutward(out, first + f[0], first + f[2], first + f[3], position);
    }
}

void ShapeTriangles::Capsule(TriangleSoup& out, const Vector3& position, const Quaternion& rotation,
                             float radius, float halfSegment, int axis) {
    constexpr int kSegments = 8;
    constexpr int kRings = 4;  // per hemisphere, pole excluded
    int first = static_cast<int>(out.vertices.size());
    auto add = [&](const Vector3& local) {
        return out.AddVertex(position + rotation * AlongAxis(local, axis));
    };
    int top = add({0, halfSegment + radius, 0});
    int bottom = add({0, -halfSegment - radius, 0});
    // Rings from the top down: the upper hemisphere's, then the lower's.
    for (int ring = 0; ring < 2 * kRings; ++ring) {
        bool upper = ring < kRings;
        // k counts rings from the nearer pole, 1 to 4 going down and then 4 to 1. With radius 1
        // and halfSegment 2, ring 0 lies at y = 2.92 and ring 7 at -2.92, while rings 3 and 4 are
        // the rims of the cylinder at 2 and -2.
        int k = upper ? ring + 1 : 2 * kRings - ring;
        float polar = math::kPi * 0.5f * static_cast<float>(k) / kRings;
        float y =
            std::cos(polar) * radius * (upper ? 1 : -1) + (upper ? halfSegment : -halfSegment);
        float r = std::sin(polar) * radius;
        for (int s = 0; s < kSegments; ++s) {
            float a = 2 * math::kPi * static_cast<float>(s) / kSegments;
            add({std::cos(a) * r, y, std::sin(a) * r});
        }
    }
    // Skips the two poles, and the modulo closes the ring: with first = 0, at(1, 8) is vertex 10,
    // the same as at(1, 0).
    auto at = [&](int ring, int s) { return first + 2 + ring * kSegments + s % kSegments; };
    for (int s = 0; s < kSegments; ++s) {
        AddOutward(out, top, at(0, s), at(0, s + 1), position);
        AddOutward(out, bottom, at(2 * kRings - 1, s), at(2 * kRings - 1, s + 1), position);
        for (int ring = 0; ring + 1 < 2 * kRings; ++ring) {
            AddOutward(out, at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), position);
            AddOutward(out, at(ring, s), at(ring + 1, s + 1), at(ring, s + 1), position);
        }
    }
}

}  // namespace kestrow
