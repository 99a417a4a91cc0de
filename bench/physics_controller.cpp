// How many character-controller moves one core replays on level 1. The server
// replays every remote player's moves through the controller, so 1000 players
// at 50 steps a second need 50,000 moves a second. The baseline is one raw
// Bullet capsule sweep on the same level: a move costs a handful of them.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrow {
namespace {

struct LevelOne {
    World world{{.name = "bench"}};
    LevelOne() {
        Navigation::Of(world);
        world.scenes().Load(1);
        world.Step(0.02f);
    }
    float Ground(float x, float z) {
        auto* terrain = world.FindObjectOfType<TerrainCollider>();
        return terrain ? terrain->HeightAt(x, z) : 0;
    }
    CharacterController* AddPlayer(int index, float x, float z) {
        GameObject* o = world.CreateObject("Player " + std::to_string(index));
        o->SetLayer(LayerMask::kPlayer);
        o->transform().SetPosition({x, Ground(x, z) + 0.05f, z});
        auto* cc = o->AddComponent<CharacterController>();
        cc->Move({0, -0.1f, 0});
        return cc;
    }
};

// One step of walking at 5 m/s round a circle of 8 m, with the owner's gravity while airborne.
Vector3 WalkStep(int step, const CharacterController& cc) {
    float a = static_cast<float>(step) * 0.0125f;
    Vector3 dir(std::cos(a), 0, std::sin(a));
    return dir * 0.1f + Vector3(0, cc.isGrounded() ? 0 : -0.2f, 0);
}

void BM_RawCapsuleSweep(benchmark::State& state) {
    LevelOne level;
    PhysicsWorld& physics = PhysicsWorld::Of(level.world);
    btCapsuleShape capsule(0.5f, 1.0f);
    float y = level.Ground(0, -10) + 1.05f;
    int i = 0;
    for (auto _ : state) {
        float a = static_cast<float>(i++) * 0.0125f;
        Vector3 from(8 * std::cos(a), y, -10 + 8 * std::sin(a));
        RaycastHit hit;
        benchmark::DoNotOptimize(physics.ConvexSweep(capsule, from, from + Vector3(0.1f, -0.05f, 0),
                                                     hit, QueryFilter{}));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawCapsuleSweep);

void BM_ControllerMove(benchmark::State& state) {
    LevelOne level;
    CharacterController* cc = level.AddPlayer(0, 8, -10);
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cc->Move(WalkStep(step++, *cc)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControllerMove);

// 1000 players spread over the level, each moved once per iteration, with the
// physics step (triggers, broadphase) once per round as on the server.
void BM_ControllerMoveThousandPlayers(benchmark::State& state) {
    LevelOne level;
    std::vector<CharacterController*> players;
    for (int i = 0; i < 1000; ++i)
        players.push_back(level.AddPlayer(i, -60 + (i % 40) * 3.0f, -60 + (i / 40) * 5.0f));
    PhysicsWorld& physics = PhysicsWorld::Of(level.world);
    int step = 0;
    for (auto _ : state) {
        for (CharacterController* cc : players)
            cc->Move(WalkStep(step, *cc));
        physics.FixedStep(0.02f);
        ++step;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(players.size()));
}
BENCHMARK(BM_ControllerMoveThousandPlayers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
