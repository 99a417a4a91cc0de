#pragma once
// The meshes of the primitive shapes, in their unit sizes so that one mesh
// serves every shape of a kind and the object's scale stretches it. Only the
// capsule depends on its proportions (its caps must stay round).
#include <vector>

#include "platform/render/MeshData.h"

namespace kestrow {

class PrimitiveMeshes {
  public:
    // 1 m cube centred on the pivot.
    static MeshData Box();
    // Diameter 1 m, centred.
    static MeshData Sphere(int segments = 24, int rings = 16);
    // Diameter 1 m, 1 m tall along Y, centred, with closed ends.
    static MeshData Cylinder(int segments = 24);
    // Diameter 1 m at the base, 1 m tall along Y from base to tip, centred.
    static MeshData Cone(int segments = 24);
    // Along Y, centred, `height` from tip to tip (at least 2 * radius).
    static MeshData Capsule(float radius, float height, int segments = 24, int capRings = 6);
    // 1 m square on the XZ plane through the pivot, facing +Y.
    static MeshData Plane();
    // A heightfield whose corner is the pivot, spanning size.x by size.z with
    // `resolution` samples a side (row j along +Z at j * resolution). Without
    // per-sample colours it is coloured by height: grass low, rock high.
    static MeshData Heightfield(const std::vector<float>& heights, int resolution,
                                const Vector3& size, const std::vector<glm::vec4>& colors = {});
    // The height colouring of the terrain, for a height between the lowest (0) and highest (1).
    static glm::vec4 HeightColor(float t);
};

}  // namespace kestrow
