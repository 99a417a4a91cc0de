#pragma once
// A static triangle mesh given inline: `vertices` (local points) and
// `triangles` (three vertex indices each, wound so that cross(b - a, c - a)
// faces out). Cabins, bridges and ramps that boxes cannot describe.
#include <vector>

#include "platform/physics/Collider.h"

namespace kestrow {

class MeshCollider : public Collider {
  public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void AppendTriangles(TriangleSoup& out) const override;

  protected:
    void Validate() override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Bounds LocalBounds(const Vector3& scale) const override;
};

}  // namespace kestrow
