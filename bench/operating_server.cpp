// What operating a server costs its frame: 500 players on a dedicated server paced
// at 50 frames a second in a process of its own (bots in others, 100 each, over
// loopback), measured for a minute of frames twice: once plain, once with the
// metrics served (FrameDone after every frame, a scrape of /metrics every second)
// and an online backup at the start of the minute and every minute after. The
// figures are the server's frame time p50 and p99 (wall clock) and the backups
// that finished in the window; the aim is a p99 within 5% of the plain run's.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "BotSwarmBench.h"
#include "ForkedSwarm.h"
#include "app/BackupKeeper.h"
#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "app/ServerMetrics.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/World.h"
#include "platform/metrics/HttpGet.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"

namespace kestrow {
namespace {

using bench::Clock;
using bench::Field;
using bench::Pace;
using bench::ReadAll;
using bench::WriteAll;
constexpr float kFrame = 0.02f;
constexpr int kBotsPerProcess = 100;
constexpr int kLoginWave = 16;
constexpr double kLoginTimeout = 240;
constexpr int kMeasuredFrames = 3000;  // a minute at 50 frames a second

// The server process: "port P" at once, then one line of figures.
[[noreturn]] void RunServer(int count, bool operating, int out) {
    const auto data = bench::ScratchFolder("kestrow-operating-", "server");
    World world(WorldOptions{.name = "server", .dataFolder = data});
    LaunchOptions options;
    options.port = 0;
    if (operating) options.metricsAddress = "127.0.0.1:0";
    if (!DedicatedServer(options).Start(world)) _exit(2);
    NetworkServer& server = NetworkManagerKestrow::Of(world)->server();
    const int processes = (count + kBotsPerProcess - 1) / kBotsPerProcess;
    server.maxUnauthenticatedPerAddress =
        std::max(server.maxUnauthenticatedPerAddress, kLoginWave * processes);
    server.maxUnauthenticated = std::max(server.maxUnauthenticated, kLoginWave * processes);
    WriteAll(out, "port " + std::to_string(server.port()) + "\n");
    ServerMetrics* metrics = ServerMetrics::Of(world);
    auto frame = [&] {
        const auto start = Clock::now();
        world.Step(kFrame);
        if (metrics)
            metrics->FrameDone(std::chrono::duration<double>(Clock::now() - start).count());
        return start;
    };
    // Players spread over the level a frame after they come in, as in the load swarm.
    Random& random = world.random();
    std::unordered_set<std::string> arrived, spread;
    auto spreadArrivals = [&] {
        for (auto& [name, player] : Player::onlinePlayers(world)) {
            if (spread.contains(name)) continue;
            if (!arrived.insert(name).second) {
                player->movement->Warp(
                    {random.Range(-70.0f, 70.0f), 30, random.Range(-70.0f, 70.0f)});
                spread.insert(name);
            }
        }
    };
    const auto began = Clock::now();
    auto online = [&] { return static_cast<int>(Player::onlinePlayers(world).size()); };
    while (online() < count &&
           std::chrono::duration<double>(Clock::now() - began).count() < kLoginTimeout) {
        const auto start = frame();
        spreadArrivals();
        Pace(start);
    }
    for (int i = 0; i < 150; ++i) {
        const auto start = frame();
        spreadArrivals();
        Pace(start);
    }
    std::atomic<bool> scraping{operating};
    std::thread scraper([&] {
        while (scraping) {
            testing::HttpGet(metrics->port(), "/metrics");
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    BackupKeeper& keeper = BackupKeeper::Of(world);
    if (operating) {
        keeper.SetSettings({.interval = 60, .keep = 3});
        keeper.Request();
    }
    const int inWorld = online();
    std::vector<double> frames;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        const auto start = frame();
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        Pace(start);
    }
    scraping = false;
    scraper.join();
    std::sort(frames.begin(), frames.end());
    std::ostringstream line;
    line << "p50 " << frames[frames.size() / 2] << " p99 " << frames[frames.size() * 99 / 100]
         << " max " << frames.back() << " inWorld " << inWorld << " backups "
         << keeper.status().succeeded << "\n";
    WriteAll(out, line.str());
    _exit(0);
}

[[noreturn]] void RunBots(int first, int count, uint16_t port) {
    bench::RunBotWaves(first, count, port,
                       bench::ScratchFolder("kestrow-operating-", "bots" + std::to_string(first)),
                       kLoginWave, kFrame);
    _exit(0);
}

void OperatingServer(benchmark::State& state, bool operating) {
    const int count = static_cast<int>(state.range(0));
    pid_t server = 0;
    int serverPipe = -1;
    const uint16_t port =
        bench::ForkServer([&](int out) { RunServer(count, operating, out); }, server, serverPipe);
    if (port == 0) return state.SkipWithError("the server did not start");
    std::vector<pid_t> bots;
    for (int from = 1; from <= count; from += kBotsPerProcess) {
        const pid_t pid = fork();
        if (pid == 0) RunBots(from, std::min(kBotsPerProcess, count - from + 1), port);
        bots.push_back(pid);
    }
    std::string figures;
    for (auto _ : state)
        figures = ReadAll(serverPipe);
    waitpid(server, nullptr, 0);
    for (pid_t pid : bots) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    for (const char* name : {"p50", "p99", "max", "inWorld", "backups"})
        state.counters[name] = Field(figures, name);
    state.SetLabel(operating ? "metrics and backups" : "plain");
}

void BM_ServerPlain(benchmark::State& state) {
    OperatingServer(state, false);
}
void BM_ServerOperated(benchmark::State& state) {
    OperatingServer(state, true);
}
BENCHMARK(BM_ServerPlain)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ServerOperated)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace kestrow
