// What the proximity grid saves: a dedicated server on level 1 with its
// wolves and N bots spread over the whole level (each warped to a random spot
// once it is in the world), run once with the grid and once with a grid so
// coarse that everyone observes everything. Only the server's frames are
// timed (its thread's CPU time); the bytes its sockets sent come from the
// kernel (TCP_INFO).
#include <benchmark/benchmark.h>

#include "BotSwarmBench.h"
#include "level/NetworkProximityGridChecker.h"
#include "platform/engine/Random.h"
#include "player/PlayerMovement.h"

namespace kestrow {
namespace {

using bench::ServerWithBots;

void BM_SpreadBots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool grid = state.range(1) != 0;
    ServerWithBots swarm;
    if (const char* why = swarm.Start(count)) return state.SkipWithError(why);
    World& server = *swarm.server;
    // One cell of 10 km: every player is everybody's neighbour.
    if (!grid) NetworkProximityGridChecker::grids(server).visRange = 30000;
    const double inWorld = swarm.WaitInWorld();
    Random& random = server.random();
    for (auto& [name, player] : Player::onlinePlayers(server))
        player->movement->Warp({random.Range(-70.0f, 70.0f), 30, random.Range(-70.0f, 70.0f)});
    double ignored = 0;
    for (int i = 0; i < 150; ++i)  // landing and the new neighbourhoods
        swarm.Frame(ignored);

    swarm.Measure(state, inWorld);
    state.SetLabel(grid ? "grid" : "everyone sees everyone");
}
BENCHMARK(BM_SpreadBots)->Args({200, 1})->Args({200, 0})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrow
