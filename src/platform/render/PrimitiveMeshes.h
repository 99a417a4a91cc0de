#pragma once
// The meshes of the primitive shapes, in their unit sizes so that one mesh
// serves every shape of a kind and the object's scale stretches it. Only the
// capsule depends on its proportions (its caps must stay round).
#include <vector>

#include "platform/render/MeshData.h"

namespace kestrow {

// How a heightfield without its own colours is coloured.
struct HeightfieldGround {
    bool slopes = false;        // by slope and shore too, not only by height
    float shoreHeight = -1e9f;  // sand below this height
};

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
    // per-sample colours it is coloured by height (HeightColor), or with
    // `ground` set by TerrainColor: slopes and sand below `shoreHeight` (in
    // the heights' own units).
    static MeshData Heightfield(const std::vector<float>& heights, int resolution,
                                const Vector3& size, const std::vector<glm::vec4>& colors = {},
                                HeightfieldGround ground = {});
    // The height colouring of the terrain, for a height between the lowest (0) and highest (1).
    static glm::vec4 HeightColor(float t);
    // The ground's colour at a point: grass on the flat, dirt where it steepens,
    // rock on steep faces and high tops, sand along the shore. `up` is the
    // normal's upward part (1 flat, 0 a wall); `shore` how far into the sand
    // band the point is (0 none, 1 at the water line).
    static glm::vec4 TerrainColor(float t, float up, float shore);
};

}  // namespace kestrow
