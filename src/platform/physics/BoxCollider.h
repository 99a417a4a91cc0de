#pragma once
// A box of `size` (full edge lengths, local units) around the collider's centre.
#include "platform/physics/Collider.h"

namespace kestrow {

class BoxCollider : public Collider {
  public:
    Vector3 size{1, 1, 1};

    void AppendTriangles(TriangleSoup& out) const override;

  protected:
    void Validate() override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Bounds LocalBounds(const Vector3& scale) const override;
};

}  // namespace kestrow
