#pragma once
// Meshes grown from a seed rather than drawn by hand: the same seed gives the
// same mesh on every machine (the generator has its own random numbers, not
// the library's), so every client sees the same boulder at the same place.
// They are flat-shaded with a colour per facet, so they read as chipped stone
// or cut foliage under any light, and they fit in the same unit box as the
// primitives, so a shape's size scales them the same way.
#include <cstdint>

#include "platform/render/MeshData.h"

namespace kestrow {

class ProceduralMeshes {
  public:
    // A boulder: a sphere of diameter 1 m, roughened and then split along a
    // few planes into broad facets, with a flat underside. Every point lies
    // within the 0.5 m sphere around the pivot and the mesh is closed.
    static MeshData Rock(uint32_t seed, int subdivisions = 2);
    // A cone, 1 m wide at the base and 1 m tall centred on the pivot, whose
    // rim is torn into drooping points (a conifer's tier of branches), with a
    // hollow underside; the points' count and lengths come from the seed.
    static MeshData Tier(uint32_t seed);
};

}  // namespace kestrow
