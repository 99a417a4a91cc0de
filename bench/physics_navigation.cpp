// Level 1 with its navigation mesh: how long a load takes (scene objects,
// colliders and the Recast build), and how many path queries a second Detour
// answers between random points of the mesh. The baseline is the
// nearest-point sampling that every query starts with.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow {
namespace {

// Times level 1's navigation at three scales: loading the level with its mesh, building the mesh
// from collected geometry, and querying the finished mesh. Each set-up gets the Navigation of the
// world before it loads the level, and reads the results after. The load benchmark makes a new
// world in every iteration, so creating and destroying it is timed too. The query benchmarks share
// MeshPoints, which prepares its points before timing starts.
void BM_LoadLevelOneWithNavMesh(benchmark::State& state) {
    for (auto _ : state) {
        World world({.name = "bench"});
        Navigation& navigation = Navigation::Of(world);
        world.scenes().Load(1);
        benchmark::DoNotOptimize(navigation.mesh());
    }
}
BENCHMARK(BM_LoadLevelOneWithNavMesh)->Unit(benchmark::kMillisecond);

void BM_BuildLevelOneNavMeshOnly(benchmark::State& state) {
    World world({.name = "bench"});
    Navigation& navigation = Navigation::Of(world);
    world.scenes().Load(1);
    // Collected once outside the loop, so that only the build itself is timed.
    TriangleSoup geometry =
        NavMeshBuilder::CollectGeometry(PhysicsWorld::Of(world), navigation.settings);
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(NavMeshBuilder::Build(geometry, navigation.settings, error));
}
BENCHMARK(BM_BuildLevelOneNavMeshOnly)->Unit(benchmark::kMillisecond);

struct MeshPoints {
    World world{{.name = "bench"}};
    const NavMesh* mesh = nullptr;
    std::vector<Vector3> points;
    MeshPoints() {
        Navigation& navigation = Navigation::Of(world);
        world.scenes().Load(1);
        mesh = navigation.mesh();
        Random random(7);
        // Random points that find no mesh nearby are dropped and drawn again, so the loop ends
        // only after 1024 hits and needs a mesh that covers part of this square.
        while (points.size() < 1024) {
            Vector3 p(random.Range(-75.0f, 75.0f), 20, random.Range(-75.0f, 75.0f));
            NavMeshHit hit;
            if (mesh->SamplePosition(p, hit, 25)) points.push_back(hit.position);
        }
    }
};

void BM_SamplePosition(benchmark::State& state) {
    MeshPoints level;
    size_t i = 0;
    NavMeshHit hit;
    for (auto _ : state) {
        // Moves the query about 0.66 off a point already known to lie on the mesh, so there is a
        // nearest point to look for.
        Vector3 p = level.points[i++ % level.points.size()] + Vector3(0.3f, 0.5f, 0.3f);
        benchmark::DoNotOptimize(level.mesh->SamplePosition(p, hit, 2));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SamplePosition);

void BM_PathQuery(benchmark::State& state) {
    MeshPoints level;
    size_t i = 0;
    NavMeshPath path;
    for (auto _ : state) {
        const Vector3& from = level.points[i % level.points.size()];
        // Pairs start i with goal 7i + 3, so 0 goes to 3 and 1 to 10. The indices differ by 6i +
        // 3, which is odd and so never a multiple of 1024: no query starts and ends at the same
        // entry.
        const Vector3& to = level.points[(i * 7 + 3) % level.points.size()];
        ++i;
        benchmark::DoNotOptimize(level.mesh->CalculatePath(from, to, path));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathQuery);

}  // namespace
}  // namespace kestrow
