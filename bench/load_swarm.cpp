// The load of N players on a dedicated server, as an operator sees it: the
// server runs in a process of its own at 50 frames a second, the bots in
// others (100 per process), all over loopback. Each player is put at a random
// place of level 1 as soon as it is in; once every bot is in the world and has
// landed, the server's frames are measured:
// frame time p50 and p99 (wall clock), CPU per frame (its thread's), bytes its
// sockets sent per player per second (the kernel's count), its RSS per player,
// and how many logins and disconnects it saw. The bots report how many objects
// each keeps a copy of (the interest grid limits that) and their RSS per bot.
// Besides the percentiles: the longest frame and how many frames took over
// 20 ms. BM_LoadSwarmOneCore pins the server to one core (sched_setaffinity in
// the forked server) with no replay workers, as on a one-core machine.
//
// Bots connect in waves of at most kLoginWave logins at a time per process (as
// BotSwarm does). All bot processes share one address, so the server's bound on
// connections from one address that have not logged in yet is raised to the
// waves of all of them (it is 32 by default; the default is not changed).
//
// BM_LoadSwarmRealClients runs the program itself as the bots: `kestrow --bots
// 200 --first K --connect` processes of the release build (KESTROW_BIN, else
// the kestrow beside this benchmark), against the forked server with its
// default bounds and no shortcut: every player enters at the start, and the
// bots walk away from it on their own. /1000 measures the crowd at the start
// as soon as the last bot is in; /2000 measures once the bots had 40 s to
// spread. Besides the figures above it reports the RSS of each bot process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "BotSwarmBench.h"
#include "ForkedSwarm.h"
#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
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
constexpr float kFrame = 0.02f;  // 50 frames, one physics step each, a second
constexpr int kBotsPerProcess = 100;
constexpr int kLoginWave = 16;
constexpr double kLoginTimeout = 240;  // seconds of wall clock for every bot to get in
constexpr int kMeasuredFrames = 500;

double RssMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

using bench::ServerBytesSent;
using bench::ThreadSeconds;

std::filesystem::path Folder(const std::string& name) {
    return bench::ScratchFolder("kestrow-load-", name);
}

// Binds the calling process to the core it runs on now.
bool PinToOneCore() {
    const int core = sched_getcpu();
    if (core < 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

struct ServerRun {
    int count = 0;
    int processes = 1;
    bool oneCore = false;
    // The in-process bots: each player is put at a random place of the level,
    // and the bound of logins per address is raised to every process's waves.
    bool shortcuts = true;
    int settleFrames = 150;  // after the last login, before the measured frames
};

// The server process: "port P" at once, then one line of figures.
[[noreturn]] void RunServer(const ServerRun& run, int out) {
    const int count = run.count;
    const bool oneCore = run.oneCore;
    const int processes = run.processes;
    if (oneCore && !PinToOneCore()) _exit(4);
    const auto data = Folder("server");
    World world(WorldOptions{.name = "server", .dataFolder = data});
    LaunchOptions options;
    options.port = 0;
    if (oneCore) options.replayWorkers = 0;
    if (!DedicatedServer(options).Start(world)) _exit(2);
    NetworkManagerKestrow& manager = *NetworkManagerKestrow::Of(world);
    NetworkServer& server = manager.server();
    const uint16_t port = server.port();
    if (run.shortcuts) {
        server.maxUnauthenticatedPerAddress =
            std::max(server.maxUnauthenticatedPerAddress, kLoginWave * processes);
        server.maxUnauthenticated = std::max(server.maxUnauthenticated, kLoginWave * processes);
    }
    WriteAll(out, "port " + std::to_string(port) + "\n");
    int disconnects = 0;
    auto previous = server.onDisconnected;
    server.onDisconnected = [&](NetworkConnectionToClient& connection) {
        ++disconnects;
        if (previous) previous(connection);
    };
    int connects = 0;
    auto previousConnect = server.onConnected;
    server.onConnected = [&](NetworkConnectionToClient& connection) {
        ++connects;
        if (previousConnect) previousConnect(connection);
    };

    const auto began = Clock::now();
    auto online = [&] { return static_cast<int>(Player::onlinePlayers(world).size()); };
    // Each player goes to its place on the level a frame after it came in, so
    // the start position never holds a crowd that sees itself whole (n copies
    // each, n x n moves to send) while the rest log in.
    Random& random = world.random();
    std::unordered_set<std::string> arrived, spread;
    auto spreadArrivals = [&] {
        if (!run.shortcuts) return;
        for (auto& [name, player] : Player::onlinePlayers(world)) {
            if (spread.contains(name)) continue;
            if (!arrived.insert(name).second) {
                player->movement->Warp(
                    {random.Range(-70.0f, 70.0f), 30, random.Range(-70.0f, 70.0f)});
                spread.insert(name);
            }
        }
    };
    while (online() < count &&
           std::chrono::duration<double>(Clock::now() - began).count() < kLoginTimeout) {
        const auto start = Clock::now();
        world.Step(kFrame);
        spreadArrivals();
        Pace(start);
    }
    const double loginSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    const int inWorld = online();
    for (int i = 0; i < run.settleFrames; ++i) {  // landing and the new neighbourhoods
        const auto start = Clock::now();
        world.Step(kFrame);
        spreadArrivals();
        Pace(start);
    }
    const int disconnectsBefore = disconnects;
    std::vector<double> frames;
    double cpu = 0;
    const uint64_t sentBefore = ServerBytesSent(port);
    const auto measured = Clock::now();
    for (int i = 0; i < kMeasuredFrames; ++i) {
        const auto start = Clock::now();
        const double cpuBefore = ThreadSeconds();
        world.Step(kFrame);
        cpu += ThreadSeconds() - cpuBefore;
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        Pace(start);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - measured).count();
    const double sent = static_cast<double>(ServerBytesSent(port) - sentBefore);
    // The periodic save (every minute) runs inside a frame; one, timed alone,
    // says how long that frame gets when it falls into the measured ones.
    const auto saveStart = Clock::now();
    manager.Save();
    const double saveMs =
        std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count();
    std::sort(frames.begin(), frames.end());
    const auto slow =
        std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 20; });
    const double players = std::max(1, inWorld);
    std::ostringstream line;
    line << "p50 " << frames[frames.size() / 2] << " p99 " << frames[frames.size() * 99 / 100]
         << " max " << frames.back() << " over20 " << slow << " saveMs " << saveMs << " cpu "
         << cpu * 1000 / kMeasuredFrames << " bytes " << sent / players / seconds << " rss "
         << RssMegabytes() / players << " rssTotal " << RssMegabytes() << " inWorld " << inWorld
         << " connects " << connects << " disconnects " << disconnects << " measuredDisconnects "
         << disconnects - disconnectsBefore << " loginSeconds " << loginSeconds << "\n";
    WriteAll(out, line.str());
    _exit(0);
}

// A bot process: bots first..first+count-1, logging in a wave at a time, until
// SIGTERM; then one line: bots, in world, mean copies held, RSS.
[[noreturn]] void RunBots(int first, int count, uint16_t port, int out) {
    const std::vector<std::unique_ptr<Bot>> bots = bench::RunBotWaves(
        first, count, port, Folder("bots" + std::to_string(first)), kLoginWave, kFrame);
    size_t copies = 0;
    int inWorld = 0;
    for (auto& bot : bots) {
        inWorld += bot->inWorld() ? 1 : 0;
        if (auto* manager = NetworkManagerKestrow::Of(bot->world()))
            copies += manager->client().objects().spawned().size();
    }
    std::ostringstream line;
    line << "bots " << bots.size() << " inWorld " << inWorld << " copies "
         << static_cast<double>(copies) / std::max<size_t>(1, bots.size()) << " rss "
         << RssMegabytes() << "\n";
    WriteAll(out, line.str());
    _exit(0);
}

void LoadSwarm(benchmark::State& state, bool oneCore) {
    const int count = static_cast<int>(state.range(0));
    pid_t server = 0;
    int serverPipe = -1;
    const ServerRun run{.count = count,
                        .processes = (count + kBotsPerProcess - 1) / kBotsPerProcess,
                        .oneCore = oneCore};
    const uint16_t port =
        bench::ForkServer([&](int out) { RunServer(run, out); }, server, serverPipe);
    if (port == 0) return state.SkipWithError("the server did not start");

    struct Child {
        pid_t pid;
        int pipe;
    };
    std::vector<Child> bots;
    for (int from = 1; from <= count; from += kBotsPerProcess) {
        int p[2];
        if (pipe(p) != 0) return state.SkipWithError("no pipe");
        const pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            RunBots(from, std::min(kBotsPerProcess, count - from + 1), port, p[1]);
        }
        close(p[1]);
        bots.push_back({pid, p[0]});
    }
    std::string figures;
    for (auto _ : state)
        figures = ReadAll(serverPipe);
    waitpid(server, nullptr, 0);
    double botRss = 0, copies = 0, botCount = 0;
    for (Child& child : bots) {
        kill(child.pid, SIGTERM);
        const std::string line = ReadAll(child.pipe);
        waitpid(child.pid, nullptr, 0);
        const double n = Field(line, "bots");
        botRss += Field(line, "rss");
        copies += Field(line, "copies") * n;
        botCount += n;
    }
    for (const char* name :
         {"p50", "p99", "max", "over20", "saveMs", "cpu", "bytes", "rss", "rssTotal", "inWorld",
          "connects", "disconnects", "measuredDisconnects", "loginSeconds"})
        state.counters[name] = Field(figures, name);
    state.counters["bot copies"] = copies / std::max(1.0, botCount);
    state.counters["bot MB"] = botRss / std::max(1.0, botCount);
    state.SetLabel("server ms p50/p99, cpu ms/frame, bytes/player/s, server MB/player");
}
// The program to run as bots: KESTROW_BIN, else the kestrow of this build.
std::string KestrowBinary() {
    if (const char* bin = std::getenv("KESTROW_BIN"); bin && *bin) return bin;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "kestrow").string();
}

double ProcessRssMegabytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// `kestrow --bots count --first first --connect 127.0.0.1:port`, its output dropped.
pid_t StartBotProcess(const std::string& binary, int first, int count, uint16_t port) {
    const std::string data = Folder("real-bots" + std::to_string(first)).string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    const std::string bots = std::to_string(count), from = std::to_string(first);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    execl(binary.c_str(), binary.c_str(), "--bots", bots.c_str(), "--first", from.c_str(),
          "--connect", address.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

constexpr int kRealBotsPerProcess = 200;

void LoadSwarmRealClients(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool spread = state.range(1) != 0;
    const std::string binary = KestrowBinary();
    if (access(binary.c_str(), X_OK) != 0)
        return state.SkipWithError(("no program at " + binary + " (set KESTROW_BIN)").c_str());
    pid_t server = 0;
    int serverPipe = -1;
    const ServerRun run{.count = count,
                        .processes = (count + kRealBotsPerProcess - 1) / kRealBotsPerProcess,
                        .shortcuts = false,
                        .settleFrames = spread ? 40 * 50 : 0};
    const uint16_t port =
        bench::ForkServer([&](int out) { RunServer(run, out); }, server, serverPipe);
    if (port == 0) return state.SkipWithError("the server did not start");
    std::vector<pid_t> bots;
    for (int from = 1; from <= count; from += kRealBotsPerProcess)
        bots.push_back(
            StartBotProcess(binary, from, std::min(kRealBotsPerProcess, count - from + 1), port));
    std::string figures;
    for (auto _ : state)
        figures = ReadAll(serverPipe);
    waitpid(server, nullptr, 0);
    double botRss = 0, mostRss = 0;
    for (pid_t pid : bots) {
        const double rss = ProcessRssMegabytes(pid);
        botRss += rss;
        mostRss = std::max(mostRss, rss);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    for (const char* name :
         {"p50", "p99", "max", "over20", "saveMs", "cpu", "bytes", "rssTotal", "inWorld",
          "connects", "disconnects", "measuredDisconnects", "loginSeconds"})
        state.counters[name] = Field(figures, name);
    state.counters["kB/player/s"] = Field(figures, "bytes") / 1000;
    state.counters["bot process MB"] = botRss / std::max<size_t>(1, bots.size());
    state.counters["bot process MB max"] = mostRss;
    state.SetLabel(spread ? "spread after 40 s" : "at the start");
}

void BM_LoadSwarm(benchmark::State& state) {
    LoadSwarm(state, false);
}
BENCHMARK(BM_LoadSwarm)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_LoadSwarmOneCore(benchmark::State& state) {
    LoadSwarm(state, true);
}
BENCHMARK(BM_LoadSwarmOneCore)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_LoadSwarmRealClients(benchmark::State& state) {
    LoadSwarmRealClients(state);
}
BENCHMARK(BM_LoadSwarmRealClients)
    ->Args({1000, 0})
    ->Args({2000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace kestrow
