/*
 * Gives Bullet a sphere and answers bounds, closest-point and triangle queries for the same
 * sphere. Each multiplies the radius by the largest scale axis: radius 0.5 under scale (1, 3, 2)
 * is 1.5 everywhere.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/ShapeTriangles.h"

namespace kestrow {

KESTROW_COMPONENT(SphereCollider) {
    type.Base<Collider>();
    type.Field("radius", &SphereCollider::radius);
}

namespace {

float Largest(const Vector3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

}  // namespace

void SphereCollider::Validate() {
    // Negated so that NaN, which fails every comparison, is replaced too.
    if (!(radius > 0)) {
        LogFix("radius must be positive; using 0.5");
        radius = 0.5f;
    }
}

float SphereCollider::worldRadius() const {
    return radius * Largest(scale());
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& scale) const {
    return std::make_unique<btSphereShape>(radius * Largest(scale));
}

Bounds SphereCollider::LocalBounds(const Vector3& scale) const {
    return Bounds::FromCenterExtents({0, 0, 0}, Vector3(radius * Largest(scale)));
}

Vector3 SphereCollider::ClosestPointLocal(const Vector3& p, const Vector3& scale) const {
    float r = radius * Largest(scale);
    float d = glm::length(p);
    // A point inside is its own closest point, which also keeps the centre (d = 0) away from the
    // division.
    return d <= r ? p : p / d * r;
}

void SphereCollider::AppendTriangles(TriangleSoup& out) const {
    ShapeTriangles::Capsule(out, shapePosition(), shapeRotation(), worldRadius(), 0, 1);
}

}  // namespace kestrow
