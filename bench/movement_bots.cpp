// A load run: a dedicated server on level 1 and N bots in the same process,
// each its own client world over loopback, logging in and moving about with
// the real movement component. The worlds step in turn on their virtual
// clocks; only the server's frames are timed (its thread's CPU time), and
// the bytes the server's sockets sent are read from the kernel (TCP_INFO).
// The aim for later: 1000 bots at 50 physics steps a second on one core.
#include <benchmark/benchmark.h>

#include "BotSwarmBench.h"

namespace kestrow {
namespace {

using bench::ServerWithBots;

void BM_ServerWithBots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ServerWithBots swarm;
    if (const char* why = swarm.Start(count)) return state.SkipWithError(why);
    const double inWorld = swarm.WaitInWorld();
    swarm.Measure(state, inWorld);
}
BENCHMARK(BM_ServerWithBots)->Arg(20)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrow
