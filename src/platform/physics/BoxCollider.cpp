/*
 * Multiplies `size` by the scale and halves it, since the Bullet shape, the local bounds and the
 * triangle output are each given half extents; the same expression in all three keeps them one
 * box.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ShapeTriangles.h"

namespace kestrow {

KESTROW_COMPONENT(BoxCollider) {
    type.Base<Collider>();
    type.Field("size", &BoxCollider::size);
}

void BoxCollider::Validate() {
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
        LogFix("size must be positive; using its absolute value, at least 0.01");
        // Sizes that are large enough keep their magnitude: (-2, 0, 1) becomes (2, 0.01, 1).
        size = glm::max(glm::abs(size), Vector3(0.01f));
    }
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale) const {
    return std::make_unique<btBoxShape>(ToBt(size * scale * 0.5f));
}

Bounds BoxCollider::LocalBounds(const Vector3& scale) const {
    return Bounds::FromCenterExtents({0, 0, 0}, size * scale * 0.5f);
}

void BoxCollider::AppendTriangles(TriangleSoup& out) const {
    ShapeTriangles::Box(out, shapePosition(), shapeRotation(), size * scale() * 0.5f);
}

}  // namespace kestrow
