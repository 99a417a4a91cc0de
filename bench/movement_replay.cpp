// What the server pays to replay its players' moves. Every remote player sends
// one move per physics step; the server queues it, forwards it and replays it
// through the player's own controller, so 1000 players at 50 steps a second
// are 50,000 replays a second on one core. Each benchmark runs one server
// frame of one physics step on level 1 with N players walking circles; the
// baseline is the same number of bare controller moves, without the movement
// component, its jitter buffer and its checks. With a ParallelReplay the
// moves run on worker threads (workers:-1 is without one, the client's way;
// workers:0 the same batch on the main thread); real time is what counts there.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"
#include "player/ParallelReplay.h"
#include "player/PlayerMovement.h"

namespace kestrow {
namespace {

constexpr float kStep = 0.02f;

// A walker's path: a circle of 6 m at 5 m/s around its own centre on level 1.
struct Circle {
    Vector3 centre;
    float Angle(int step) const { return static_cast<float>(step) * kStep * 5 / 6; }
    Vector3 At(int step, const TerrainCollider* terrain) const {
        const float a = Angle(step);
        Vector3 p = centre + Vector3(6 * std::cos(a), 0, 6 * std::sin(a));
        p.y = (terrain ? terrain->HeightAt(p.x, p.z) : 0) + 0.02f;
        return p;
    }
};

struct LevelOneServer {
    World world{{.name = "bench"}};
    NetworkServer* server = nullptr;
    TerrainCollider* terrain = nullptr;
    std::vector<Circle> circles;

    LevelOneServer() {
        PhysicsWorld::Of(world);
        server = &world.AddService<NetworkServer>(world);
        world.scenes().Load(1);
        server->Listen(0);
        terrain = world.FindObjectOfType<TerrainCollider>();
        world.templates().Add("Walker", nlohmann::json::parse(R"({
          "name": "Walker", "layer": 9,
          "components": [{"type": "NetworkIdentity"},
            {"type": "CharacterController", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "PlayerMovement", "controller": "@:CharacterController"}]})"));
    }
    // Walkers on a grid 14 m apart across the level's open middle.
    Circle Place(int i) {
        const int row = i / 10, column = i % 10;
        return {{-63.0f + 14.0f * static_cast<float>(column), 0,
                 -63.0f + 14.0f * static_cast<float>(row % 10)}};
    }
};

void BM_ServerReplaysMoves(benchmark::State& state) {
    LevelOneServer level;
    // A second argument: the replays run through a ParallelReplay of that many workers.
    if (state.range(1) >= 0)
        level.world.AddService<ParallelReplay>(static_cast<size_t>(state.range(1)));
    const int players = static_cast<int>(state.range(0));
    std::vector<PlayerMovement*> walkers;
    for (int i = 0; i < players; ++i) {
        level.circles.push_back(level.Place(i));
        GameObject* o =
            level.world.Instantiate("Walker", level.circles.back().At(0, level.terrain));
        level.server->Spawn(*o);
        walkers.push_back(o->GetComponent<PlayerMovement>());
    }
    int step = 0;
    for (int warm = 0; warm < 10; ++warm, ++step)
        level.world.Step(kStep);
    for (auto _ : state) {
        // What CmdFixedMove does for each player's move of this step.
        for (int i = 0; i < players; ++i) {
            const Circle& c = level.circles[static_cast<size_t>(i)];
            const float yaw = 90 - math::kRad2Deg * c.Angle(step);
            walkers[static_cast<size_t>(i)]->FixedMove(
                Move{walkers[static_cast<size_t>(i)]->route, MoveState::WALKING,
                     c.At(step, level.terrain), math::PackAngle(yaw)});
        }
        level.world.Step(kStep);
        ++step;
    }
    int rubbered = 0;
    for (PlayerMovement* w : walkers)
        rubbered += w->rubbered;
    state.counters["replays/s"] =
        benchmark::Counter(static_cast<double>(players) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["resets"] = rubbered;
}
BENCHMARK(BM_ServerReplaysMoves)
    ->ArgNames({"players", "workers"})
    ->Args({100, -1})
    ->Args({200, -1})
    ->Args({1000, -1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 3})
    ->Args({1000, 7})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The baseline: the same controllers moved by the same steps, nothing else.
void BM_BareControllerMoves(benchmark::State& state) {
    LevelOneServer level;
    const int players = static_cast<int>(state.range(0));
    std::vector<CharacterController*> controllers;
    for (int i = 0; i < players; ++i) {
        level.circles.push_back(level.Place(i));
        GameObject* o = level.world.CreateObject("Bare " + std::to_string(i));
        o->SetLayer(LayerMask::kPlayer);
        o->transform().SetPosition(level.circles.back().At(0, level.terrain));
        auto* cc = o->AddComponent<CharacterController>();
        cc->radius = 0.35f;
        cc->height = 1.8f;
        cc->center = {0, 0.9f, 0};
        controllers.push_back(cc);
    }
    level.world.Step(kStep);
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < players; ++i) {
            CharacterController* cc = controllers[static_cast<size_t>(i)];
            const Vector3 to = level.circles[static_cast<size_t>(i)].At(step, level.terrain);
            cc->Move(to - cc->transform().position());
        }
        level.world.Step(kStep);
        ++step;
    }
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(players) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareControllerMoves)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
