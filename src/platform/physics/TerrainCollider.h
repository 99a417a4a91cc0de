#pragma once
// The ground of a level: a heightfield whose corner is the object's pivot and
// which spans `size.x` by `size.z` metres with `resolution` samples a side.
// Heights come from `heights` (resolution * resolution values, rows along +z,
// each times `size.y`) plus `hills`, each [x, z, radius, height]: a smooth bump
// (or, with a negative height, a hollow such as a pond) centred at (x, z).
// `rim` [inner, outer, height, sink], when its height is not 0, raises the
// edge: measured from the middle along the farther axis, the ground rises by
// `height` from `inner` to `outer` metres (a smooth step) and stays up beyond,
// while inside `inner` it sinks by `sink`. A level's horizon is such a terrain
// around the one that is walked on, drawn only, hidden below it inside.
// The renderer draws the terrain from the same samples.
#include <vector>

#include "platform/physics/Collider.h"

class btHeightfieldTerrainShape;

namespace kestrow {

class TerrainCollider : public Collider {
  public:
    Vector3 size{100, 1, 100};
    int resolution = 65;
    std::vector<float> heights;
    std::vector<glm::vec4> hills;
    glm::vec4 rim{0, 0, 0, 0};

    // Heights in local metres, resolution * resolution of them, row j at j * resolution.
    const std::vector<float>& samples() const { return samples_; }
    float SampleHeight(int i, int j) const { return samples_[j * resolution + i]; }
    // World height of the surface above (x, z), on the same triangles that
    // collide; the pivot's height outside the terrain.
    float HeightAt(float x, float z) const;
    // The highest the surface gets over the xz rectangle of `area` (world
    // units); infinity when the terrain is turned, which this does not handle.
    float MaxHeightIn(const Bounds& area) const;
    void AppendTriangles(TriangleSoup& out) const override;
    // The heightfield Bullet collides with (null before the collider woke).
    const btHeightfieldTerrainShape* heightfield() const;

  protected:
    void Validate() override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Bounds LocalBounds(const Vector3& scale) const override;
    Vector3 ShapeOrigin(const Vector3& scale) const override;

  private:
    void ComputeSamples();
    float Spacing(int axis) const { return size[axis] / static_cast<float>(resolution - 1); }

    std::vector<float> samples_;
    float minHeight_ = 0;
    float maxHeight_ = 0;
};

}  // namespace kestrow
