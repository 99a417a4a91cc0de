#pragma once
// A sphere of `radius` around the collider's centre; the largest scale axis scales it.
#include "platform/physics/Collider.h"

namespace kestrow {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    float worldRadius() const;
    void AppendTriangles(TriangleSoup& out) const override;

  protected:
    void Validate() override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Bounds LocalBounds(const Vector3& scale) const override;
    Vector3 ClosestPointLocal(const Vector3& p, const Vector3& scale) const override;
};

}  // namespace kestrow
