#pragma once
// Builds a navigation mesh with Recast: the static walkable geometry of a
// level (from its colliders) is voxelised, filtered for the agent's height,
// climb and radius, split into regions and polygons, and handed to Detour as
// one tile. Runs when a level loads; a few hundred milliseconds for level 1.
#include <memory>
#include <string>

#include "platform/navigation/NavMeshSettings.h"
#include "platform/physics/TriangleSoup.h"

namespace kestrow {

class NavMesh;
class PhysicsWorld;

class NavMeshBuilder {
  public:
    // The triangles of every collider that takes part: enabled, not a trigger,
    // navigationStatic, not carried by a rigid body or a controller, on a layer
    // of the settings' mask, and not on an object being destroyed.
    static TriangleSoup CollectGeometry(const PhysicsWorld& physics,
                                        const NavMeshSettings& settings);
    // Null, with the reason in `error`, when nothing walkable came out.
    static std::unique_ptr<NavMesh> Build(const TriangleSoup& geometry,
                                          const NavMeshSettings& settings, std::string& error);
};

}  // namespace kestrow
