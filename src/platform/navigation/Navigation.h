#pragma once
// A world's navigation mesh, as a WorldService. Whenever a scene finishes
// loading it builds the mesh anew from the physics world's static geometry
// (NavMeshBuilder); agents notice the new mesh by its generation and place
// themselves on it again.
#include <memory>

#include "platform/engine/WorldService.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSettings.h"

namespace kestrow {

class World;

class Navigation : public WorldService {
  public:
    explicit Navigation(World& world);
    ~Navigation() override;

    // The world's navigation, added on first use (with its physics). Add it
    // when creating the world, before the first scene loads.
    static Navigation& Of(World& world);

    // Null until a scene with walkable geometry has loaded.
    const NavMesh* mesh() const { return mesh_.get(); }
    // Grows with every build, so agents can tell that their polygons are stale.
    int generation() const { return generation_; }
    NavMeshSettings settings;
    // The search budget for the mesh in use and every later build; false, and
    // nothing changed, when it is outside NavMesh's bounds or Detour refuses it.
    bool SetSearchBudget(int nodes);
    // Builds from what the physics world holds now; false (with an error logged)
    // when nothing walkable came out, and the world then has no mesh.
    bool Rebuild();
    void Shutdown() override;

  private:
    World& world_;
    std::unique_ptr<NavMesh> mesh_;
    int generation_ = 0;
    uint32_t sceneListener_ = 0;
};

}  // namespace kestrow
