// How many character-controller moves one core replays on level 1. The server
// replays every remote player's moves through the controller, so 1000 players
// at 50 steps a second need 50,000 moves a second. The baseline is one raw
// Bullet capsule sweep on the same level: a move costs a handful of them.
// Run on one core (`taskset -c 2 build/.../bench_physics_controller`); the
// thousand-player run reports moves/s and sweeps/move with every sweep made
// (thrifty:0) and with the known answers left out (thrifty:1), and with the
// ground below swept by Bullet (exact:0) or by our exact heightfield sweep
// (exact:1).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

// The sweep a move makes most: straight down onto the ground below.
void BM_CapsuleSweepDown(benchmark::State& state) {
    LevelOne level;
    PhysicsWorld& physics = PhysicsWorld::Of(level.world);
    physics.exactTerrainSweeps = state.range(0) != 0;
    btCapsuleShape capsule(0.5f, 1.0f);
    int i = 0;
    for (auto _ : state) {
        float a = static_cast<float>(i++) * 0.0125f;
        Vector3 from(8 * std::cos(a), 0, -10 + 8 * std::sin(a));
        from.y = level.Ground(from.x, from.z) + 1.35f;
        RaycastHit hit;
        benchmark::DoNotOptimize(
            physics.ConvexSweep(capsule, from, from - Vector3(0, 0.66f, 0), hit, QueryFilter{}));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CapsuleSweepDown)->ArgName("exact")->Arg(0)->Arg(1);

void BM_ControllerMove(benchmark::State& state) {
    LevelOne level;
    CharacterController* cc = level.AddPlayer(0, 8, -10);
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cc->Move(WalkStep(step++, *cc)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControllerMove);

uint64_t Sweeps(const std::vector<CharacterController*>& players) {
    uint64_t sweeps = 0;
    for (const CharacterController* cc : players)
        sweeps += cc->sweepCount();
    return sweeps;
}

// The timed rounds: every player walks a step, then one physics step; counts
// the moves a second and the sweeps each move cost.
void WalkEveryone(benchmark::State& state, PhysicsWorld& physics,
                  const std::vector<CharacterController*>& players) {
    const uint64_t sweepsBefore = Sweeps(players);
    int step = 0;
    for (auto _ : state) {
        for (CharacterController* cc : players)
            cc->Move(WalkStep(step, *cc));
        physics.FixedStep(0.02f);
        ++step;
    }
    const auto moves =
        static_cast<double>(state.iterations()) * static_cast<double>(players.size());
    state.counters["moves/s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
    state.counters["sweeps/move"] = static_cast<double>(Sweeps(players) - sweepsBefore) / moves;
}

// 1000 players spread over the level, each moved once per iteration, with the
// physics step (triggers, broadphase) once per round as on the server.
void BM_ControllerMoveThousandPlayers(benchmark::State& state) {
    LevelOne level;
    std::vector<CharacterController*> players;
    for (int i = 0; i < 1000; ++i) {
        players.push_back(level.AddPlayer(i, -60 + (i % 40) * 3.0f, -60 + (i / 40) * 5.0f));
        players.back()->thriftySweeps = state.range(0) != 0;
    }
    PhysicsWorld& physics = PhysicsWorld::Of(level.world);
    physics.exactTerrainSweeps = state.range(1) != 0;
    WalkEveryone(state, physics, players);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(players.size()));
}
BENCHMARK(BM_ControllerMoveThousandPlayers)
    ->ArgNames({"thrifty", "exact"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The same thousand on a floor of boxes (a built structure, not terrain),
// where a walk meets nothing side on and the step lift is left out.
void BM_ControllerMoveThousandPlayersOnAFloor(benchmark::State& state) {
    World world{{.name = "bench"}};
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    for (int i = 0; i < 16; ++i) {
        // Made from a definition, so the box has its size when it wakes.
        world.InstantiateDefinition(
            {{"name", "Tile"},
             {"position", {-60 + (i % 4) * 40.0f, -0.5f, -60 + static_cast<float>(i / 4) * 40.0f}},
             {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}});
    }
    std::vector<CharacterController*> players;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = world.CreateObject("Player " + std::to_string(i));
        o->SetLayer(LayerMask::kPlayer);
        o->transform().SetPosition({-60 + (i % 40) * 3.0f, 0.05f, -60 + (i / 40) * 5.0f});
        auto* cc = o->AddComponent<CharacterController>();
        cc->thriftySweeps = state.range(0) != 0;
        cc->Move({0, -0.1f, 0});
        players.push_back(cc);
    }
    physics.FixedStep(0.02f);
    WalkEveryone(state, physics, players);
}
BENCHMARK(BM_ControllerMoveThousandPlayersOnAFloor)
    ->ArgName("thrifty")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
