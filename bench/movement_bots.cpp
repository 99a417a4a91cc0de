// A load run: a dedicated server on level 1 and N bots in the same process,
// each its own client world over loopback, logging in and moving about with
// the real movement component. The worlds step in turn on their virtual
// clocks; only the server's frames are timed (its thread's CPU time), and
// the bytes the server's sockets sent are read from the kernel (TCP_INFO).
// The aim for later: 1000 bots at 50 physics steps a second on one core.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BotSwarmBench.h"

namespace kestrow {
namespace {

using bench::ServerBytesSent;
using bench::ServerWithBots;
constexpr float kFrame = ServerWithBots::kFrame;

void BM_ServerWithBots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ServerWithBots swarm;
    if (const char* why = swarm.Start(count)) return state.SkipWithError(why);
    const uint16_t port = swarm.port;
    auto frame = [&](double& serverSeconds) { swarm.Frame(serverSeconds); };
    const double inWorld = swarm.WaitInWorld();

    const int frames = 250;  // 5 s of the server's clock
    double serverSeconds = 0;
    const uint64_t sentBefore = ServerBytesSent(port);
    for (auto _ : state)
        for (int i = 0; i < frames; ++i)
            frame(serverSeconds);
    const double sent = static_cast<double>(ServerBytesSent(port) - sentBefore);
    const double seconds = frames * kFrame;
    state.counters["in world"] = inWorld;
    state.counters["server ms/frame"] = serverSeconds * 1000 / frames;
    state.counters["bytes/player/s"] = sent / std::max(1.0, inWorld) / seconds;
}
BENCHMARK(BM_ServerWithBots)->Arg(20)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrow
