#pragma once
// A capsule of full `height` (caps included) and `radius` around the collider's
// centre, along local axis `direction` (0 x, 1 y, 2 z).
#include "platform/physics/Collider.h"

namespace kestrow {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    void AppendTriangles(TriangleSoup& out) const override;

  protected:
    void Validate() override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Bounds LocalBounds(const Vector3& scale) const override;
    Vector3 ClosestPointLocal(const Vector3& p, const Vector3& scale) const override;

    // Radius and half the straight middle part, scaled.
    float ScaledRadius(const Vector3& scale) const;
    float ScaledHalfSegment(const Vector3& scale) const;
};

}  // namespace kestrow
