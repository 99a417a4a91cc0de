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
// spread. KESTROW_BOT_NICE=N runs the bot processes at that niceness. Besides
// the figures above it reports: the frames over 40 ms outside
// the periodic save (the frame that hands the minute's save in is reported on its
// own), the CPU of the server's whole process per frame (its workers too), how
// long each bot took from its connection to the world (p50 and the longest), the
// connections dropped before they logged in (refused or timed out), and each bot
// process's RSS and the cores it used while the frames were measured.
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
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "BotSwarmBench.h"
#include "ForkedSwarm.h"
#include "PostgresSaveBench.h"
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

// Per connection, from its TCP connect to its player in the world; and the
// connections that closed before logging in (refused, or timed out).
class LoginWatch {
  public:
    void Hook(NetworkServer& server, World& world) {
        auto connected = server.onConnected;
        server.onConnected = [this, &world, connected](NetworkConnectionToClient& connection) {
            ++connects;
            connectedAt_[connection.connectionId()] = world.time();
            if (connected) connected(connection);
        };
        auto disconnected = server.onDisconnected;
        server.onDisconnected = [this, disconnected](NetworkConnectionToClient& connection) {
            ++disconnects;
            if (!connection.isAuthenticated()) ++droppedBeforeLogin;
            if (disconnected) disconnected(connection);
        };
    }
    // Looks for players that came into the world since the last call.
    void Arrivals(World& world) {
        for (auto& [name, player] : Player::onlinePlayers(world)) {
            if (!seen_.insert(name).second) continue;
            NetworkConnectionToClient* connection = player->connectionToClient();
            if (!connection) continue;
            auto it = connectedAt_.find(connection->connectionId());
            if (it != connectedAt_.end()) seconds_.push_back(world.time() - it->second);
        }
    }
    double Percentile(double p) {
        if (seconds_.empty()) return -1;
        std::sort(seconds_.begin(), seconds_.end());
        return seconds_[std::min(seconds_.size() - 1,
                                 static_cast<size_t>(p * static_cast<double>(seconds_.size())))];
    }
    int connects = 0, disconnects = 0, droppedBeforeLogin = 0;

  private:
    std::unordered_map<int, double> connectedAt_;
    std::unordered_set<std::string> seen_;
    std::vector<double> seconds_;
};

// The measured frames: wall-clock times, the one that handed in the periodic
// save apart (the save timer fires when the world's clock crosses a multiple of
// the interval), the server thread's CPU and the whole process's.
struct MeasuredFrames {
    std::vector<double> ms;
    double saveFrameMs = -1;
    double threadCpu = 0, processCpu = 0;

    void Step(World& world, float interval) {
        const auto start = Clock::now();
        const double threadBefore = ThreadSeconds(), processBefore = ProcessSeconds();
        const bool saves = interval > 0 && std::floor((world.time() + kFrame) / interval) >
                                               std::floor(world.time() / interval);
        world.Step(kFrame);
        threadCpu += ThreadSeconds() - threadBefore;
        processCpu += ProcessSeconds() - processBefore;
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (saves)
            saveFrameMs = std::max(saveFrameMs, took);
        else
            ms.push_back(took);
        Pace(start);
    }
    static double ProcessSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    long Over(double limit) const {
        return std::count_if(ms.begin(), ms.end(), [limit](double m) { return m > limit; });
    }
};

struct ServerRun {
    int count = 0;
    int processes = 1;
    bool oneCore = false;
    // The in-process bots: each player is put at a random place of the level,
    // and the bound of logins per address is raised to every process's waves.
    bool shortcuts = true;
    int settleFrames = 150;  // after the last login, before the measured frames
    std::string database;    // the store's URL; empty: the data folder's SQLite file
};

// Each player goes to its place on the level a frame after it came in (the
// in-process bots' shortcut), so the start position never holds a crowd that
// sees itself whole (n copies each, n x n moves to send) while the rest log in.
class Spreader {
  public:
    void Step(World& world) {
        for (auto& [name, player] : Player::onlinePlayers(world)) {
            if (spread_.contains(name)) continue;
            if (!arrived_.insert(name).second) {
                Random& random = world.random();
                player->movement->Warp(
                    {random.Range(-70.0f, 70.0f), 30, random.Range(-70.0f, 70.0f)});
                spread_.insert(name);
            }
        }
    }

  private:
    std::unordered_set<std::string> arrived_, spread_;
};

// The figures line of a server run.
std::string Figures(MeasuredFrames& frames, LoginWatch& logins, double seconds, double sent,
                    int inWorld, int measuredDisconnects, double loginSeconds, double saveMs) {
    std::vector<double>& ms = frames.ms;
    std::sort(ms.begin(), ms.end());
    const double players = std::max(1, inWorld);
    const double count = static_cast<double>(ms.size() + (frames.saveFrameMs >= 0 ? 1 : 0));
    std::ostringstream line;
    line << "p50 " << ms[ms.size() / 2] << " p99 " << ms[ms.size() * 99 / 100] << " max "
         << ms.back() << " over20 " << frames.Over(20) << " over40 " << frames.Over(40)
         << " saveFrameMs " << frames.saveFrameMs << " saveMs " << saveMs << " cpu "
         << frames.threadCpu * 1000 / count << " processCpu " << frames.processCpu * 1000 / count
         << " bytes " << sent / players / seconds << " rss " << RssMegabytes() / players
         << " rssTotal " << RssMegabytes() << " inWorld " << inWorld << " connects "
         << logins.connects << " disconnects " << logins.disconnects << " measuredDisconnects "
         << measuredDisconnects << " droppedBeforeLogin " << logins.droppedBeforeLogin
         << " loginSeconds " << loginSeconds << " loginP50 " << logins.Percentile(0.5)
         << " loginMax " << logins.Percentile(1) << "\n";
    return line.str();
}

// The server process: "port P" at once, "measuring" when the measured frames
// begin, then one line of figures.
[[noreturn]] void RunServer(const ServerRun& run, int out) {
    if (run.oneCore && !PinToOneCore()) _exit(4);
    const auto data = Folder("server");
    World world(WorldOptions{.name = "server", .dataFolder = data});
    LaunchOptions options;
    options.port = 0;
    if (run.oneCore) options.replayWorkers = 0;
    options.database = run.database;
    if (!DedicatedServer(options).Start(world)) _exit(2);
    NetworkManagerKestrow& manager = *NetworkManagerKestrow::Of(world);
    NetworkServer& server = manager.server();
    const uint16_t port = server.port();
    if (run.shortcuts) {
        const int waves = kLoginWave * run.processes;
        server.maxUnauthenticatedPerAddress = std::max(server.maxUnauthenticatedPerAddress, waves);
        server.maxUnauthenticated = std::max(server.maxUnauthenticated, waves);
    }
    // An operator expecting this crowd raises the bound of connections (1000 by default).
    server.maxConnections = std::max(server.maxConnections, run.count);
    WriteAll(out, "port " + std::to_string(port) + "\n");
    LoginWatch logins;
    logins.Hook(server, world);
    Spreader spreader;
    auto frame = [&] {
        const auto start = Clock::now();
        world.Step(kFrame);
        logins.Arrivals(world);
        if (run.shortcuts) spreader.Step(world);
        Pace(start);
    };
    const auto began = Clock::now();
    auto online = [&] { return static_cast<int>(Player::onlinePlayers(world).size()); };
    while (online() < run.count &&
           std::chrono::duration<double>(Clock::now() - began).count() < kLoginTimeout)
        frame();
    const double loginSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    const int inWorld = online();
    for (int i = 0; i < run.settleFrames; ++i)  // landing and the new neighbourhoods
        frame();
    const int disconnectsBefore = logins.disconnects;
    WriteAll(out, "measuring\n");
    MeasuredFrames frames;
    const uint64_t sentBefore = ServerBytesSent(port);
    const auto measured = Clock::now();
    for (int i = 0; i < kMeasuredFrames; ++i)
        frames.Step(world, manager.saveInterval);
    const double seconds = std::chrono::duration<double>(Clock::now() - measured).count();
    const double sent = static_cast<double>(ServerBytesSent(port) - sentBefore);
    // The periodic save (every minute) is handed in inside a frame; one, timed
    // alone, says what that frame gets on top when it falls into the measured ones.
    const auto saveStart = Clock::now();
    manager.Save();
    const double saveMs =
        std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count();
    WriteAll(out, Figures(frames, logins, seconds, sent, inWorld,
                          logins.disconnects - disconnectsBefore, loginSeconds, saveMs));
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

void LoadSwarm(benchmark::State& state, bool oneCore, const std::string& database = {}) {
    const int count = static_cast<int>(state.range(0));
    pid_t server = 0;
    int serverPipe = -1;
    const ServerRun run{.count = count,
                        .processes = (count + kBotsPerProcess - 1) / kBotsPerProcess,
                        .oneCore = oneCore,
                        .database = database};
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
    for (const char* name : {"p50", "p99", "max", "over20", "over40", "saveMs", "cpu", "processCpu",
                             "bytes", "rss", "rssTotal", "inWorld", "connects", "disconnects",
                             "measuredDisconnects", "droppedBeforeLogin", "loginSeconds"})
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
    // KESTROW_BOT_NICE: the bots yield their shared cores to the server, as
    // clients on machines of their own would.
    if (const char* nice = std::getenv("KESTROW_BOT_NICE"); nice && *nice)
        if (::nice(std::atoi(nice)) == -1) _exit(126);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    const std::string bots = std::to_string(count), from = std::to_string(first);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    execl(binary.c_str(), binary.c_str(), "--bots", bots.c_str(), "--first", from.c_str(),
          "--connect", address.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// The CPU seconds (user and system) a process has used so far.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which sits in parentheses: utime is the 14th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string ReadLine(int fd) {
    std::string line;
    for (char c = 0; ::read(fd, &c, 1) == 1 && c != '\n';)
        line += c;
    return line;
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
    std::vector<double> cpuBefore(bots.size());
    for (auto _ : state) {
        ReadLine(serverPipe);  // "measuring"
        for (size_t i = 0; i < bots.size(); ++i)
            cpuBefore[i] = ProcessCpuSeconds(bots[i]);
        const auto measuring = Clock::now();
        figures = ReadAll(serverPipe);
        const double wall = std::chrono::duration<double>(Clock::now() - measuring).count();
        double cores = 0;
        for (size_t i = 0; i < bots.size(); ++i)
            cores += (ProcessCpuSeconds(bots[i]) - cpuBefore[i]) / wall;
        state.counters["bot process cores"] = cores / std::max<double>(1, bots.size());
    }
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
         {"p50", "p99", "max", "over20", "over40", "saveFrameMs", "saveMs", "cpu", "processCpu",
          "rssTotal", "inWorld", "connects", "disconnects", "measuredDisconnects",
          "droppedBeforeLogin", "loginSeconds", "loginP50", "loginMax"})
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

// The same crowd with the server's store on SQLite (0) and on a PostgreSQL server (1),
// one after the other: the store's cost shows in the frames that hand in saves and
// answer logins. The PostgreSQL run needs KESTROW_BENCH_POSTGRES.
void BM_LoadSwarmStores(benchmark::State& state) {
    if (state.range(1) == 0) return LoadSwarm(state, false);
    if (bench::BenchPostgres().empty())
        return state.SkipWithError("KESTROW_BENCH_POSTGRES is unset");
    bench::BenchSchema schema("load");
    LoadSwarm(state, false, schema.url());
    state.SetLabel("PostgreSQL");
}
BENCHMARK(BM_LoadSwarmStores)
    ->Args({500, 0})
    ->Args({500, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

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
