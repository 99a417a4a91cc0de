/*
 * Reduces the capsule to a scaled radius and half of its straight middle part, and derives the
 * Bullet shape, the bounds, the closest point and the triangles from that pair, so they agree.
 * `direction` indexes vectors directly, so Validate has to bring it into 0 to 2 before the rest
 * runs.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/ShapeTriangles.h"

namespace kestrow {

KESTROW_COMPONENT(CapsuleCollider) {
    type.Base<Collider>();
    type.Field("radius", &CapsuleCollider::radius);
    type.Field("height", &CapsuleCollider::height);
    type.Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::Validate() {
    // Negated so that NaN, which fails every comparison, is replaced as well.
    if (!(radius > 0)) {
        LogFix("radius must be positive; using 0.5");
        radius = 0.5f;
    }
    if (!(height >= 0)) {
        LogFix("height must not be negative; using twice the radius");
        height = 2 * radius;
    }
    if (direction < 0 || direction > 2) {
        LogFix("direction must be 0 (x), 1 (y) or 2 (z); using 1");
        direction = 1;
    }
}

float CapsuleCollider::ScaledRadius(const Vector3& s) const {
    // The cross-section has to stay round, so the larger of the two scales across the axis wins:
    // along y, a scale of (1, 5, 3) triples the radius.
    float across = direction == 0   ? std::max(s.y, s.z)
                   : direction == 1 ? std::max(s.x, s.z)
                                    : std::max(s.x, s.y);
    return radius * across;
}

float CapsuleCollider::ScaledHalfSegment(const Vector3& s) const {
    float r = ScaledRadius(s);
    // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. A height below two radii gives 0, a
    // ball.
    return std::max(0.0f, height * s[direction] * 0.5f - r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& s) const {
    float r = ScaledRadius(s);
    // Bullet measures a capsule between the centres of its caps, not from end to end.
    float segment = 2 * ScaledHalfSegment(s);
    if (direction == 0) return std::make_unique<btCapsuleShapeX>(r, segment);
    if (direction == 2) return std::make_unique<btCapsuleShapeZ>(r, segment);
    return std::make_unique<btCapsuleShape>(r, segment);
}

Bounds CapsuleCollider::LocalBounds(const Vector3& s) const {
    float r = ScaledRadius(s);
    Vector3 extents(r);
    extents[direction] += ScaledHalfSegment(s);
    return Bounds::FromCenterExtents({0, 0, 0}, extents);
}

Vector3 CapsuleCollider::ClosestPointLocal(const Vector3& p, const Vector3& s) const {
    float half = ScaledHalfSegment(s);
    float r = ScaledRadius(s);
    Vector3 onSegment(0);
    onSegment[direction] = std::clamp(p[direction], -half, half);
    Vector3 d = p - onSegment;
    float length = glm::length(d);
    // Points inside come back unchanged, which also keeps a point on the axis, with length 0, from
    // reaching the division.
    return length <= r ? p : onSegment + d / length * r;
}

void CapsuleCollider::AppendTriangles(TriangleSoup& out) const {
    Vector3 s = scale();
    ShapeTriangles::Capsule(out, shapePosition(), shapeRotation(), ScaledRadius(s),
                            ScaledHalfSegment(s), direction);
}

}  // namespace kestrow
