/*
 * Keeps one mesh per world in step with its scenes: each scene load triggers a rebuild, which
 * replaces the mesh and raises the generation. The settings carry over from one build to the next.
 */
#include "platform/navigation/Navigation.h"

#include <chrono>

#include "platform/engine/World.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow {

Navigation::Navigation(World& world) : world_(world) {
    // The listener captures this object, so Shutdown must remove it before the object goes away.
    sceneListener_ =
        world.scenes().onSceneLoaded.AddListener([this](const std::string& scene) { Rebuild(); });
}

Navigation::~Navigation() {
    Shutdown();
}

void Navigation::Shutdown() {
    if (sceneListener_) world_.scenes().onSceneLoaded.RemoveListener(sceneListener_);
    // Zeroing the handle lets Shutdown run again from the destructor without removing the listener
    // twice.
    sceneListener_ = 0;
    mesh_.reset();
}

Navigation& Navigation::Of(World& world) {
    if (Navigation* existing = world.service<Navigation>()) return *existing;
    PhysicsWorld::Of(world);
    return world.AddService<Navigation>(world);
}

bool Navigation::SetSearchBudget(int nodes) {
    // Refuses what the mesh itself would clamp: 10 fails here instead of becoming 16. The setting
    // is stored last, so a refusal leaves it unchanged.
    if (nodes < NavMesh::kMinSearchBudget || nodes > NavMesh::kMaxSearchBudget) return false;
    if (mesh_ && !mesh_->SetSearchBudget(nodes)) return false;
    settings.searchBudget = nodes;
    return true;
}

bool Navigation::Rebuild() {
    auto started = std::chrono::steady_clock::now();
    PhysicsWorld& physics = PhysicsWorld::Of(world_);
    physics.SyncTransforms();
    std::string error;
    TriangleSoup geometry = NavMeshBuilder::CollectGeometry(physics, settings);
    // Destroys the previous mesh even when the build fails, so pointers from mesh() must not be
    // kept across a rebuild. The generation therefore rises on failure too.
    mesh_ = NavMeshBuilder::Build(geometry, settings, error);
    ++generation_;
    const SceneInfo* scene = world_.scenes().active();
    std::string name = scene ? scene->name : "the world";
    if (geometry.triangleCount() == 0) {
        world_.log().Info("no navigation mesh for " + name + ": nothing to walk on");
        return false;
    }
    if (!mesh_) {
        world_.log().Error("no navigation mesh for " + name + ": " + error);
        return false;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - started)
                  .count();
    world_.log().Info("navigation mesh for " + name + ": " + std::to_string(mesh_->polygonCount()) +
                      " polygons from " + std::to_string(geometry.triangleCount()) +
                      " triangles in " + std::to_string(ms) + " ms");
    return true;
}

}  // namespace kestrow
