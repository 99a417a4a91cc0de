// What the proximity grid saves: a dedicated server on level 1 with its
// wolves and N bots spread over the whole level (each warped to a random spot
// once it is in the world), run once with the grid and once with a grid so
// coarse that everyone observes everything. Only the server's frames are
// timed (its thread's CPU time); the bytes its sockets sent come from the
// kernel (TCP_INFO).
#include <benchmark/benchmark.h>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"
#include "world/NetworkProximityGridChecker.h"

namespace kestrow {
namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame, as at 50 steps a second

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes sent and acknowledged on every TCP socket of this process whose
// local port is the server's: the server's side of each connection.
uint64_t ServerBytesSent(uint16_t port) {
    uint64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) continue;
        uint16_t localPort = 0;
        if (local.ss_family == AF_INET)
            localPort = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
        else if (local.ss_family == AF_INET6)
            localPort = ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
        if (localPort != port) continue;
        tcp_info info{};
        socklen_t size = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0)
            total += info.tcpi_bytes_acked;
    }
    return total;
}

std::filesystem::path Folder(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() /
                ("kestrow-bench-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

void BM_SpreadBots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool grid = state.range(1) != 0;
    const auto serverData = Folder("server"), botData = Folder("bots");
    auto server = std::make_unique<World>(WorldOptions{.name = "server", .dataFolder = serverData});
    LaunchOptions options;
    options.port = 0;
    if (!DedicatedServer(options).Start(*server)) return state.SkipWithError("no server");
    // One cell of 10 km: every player is everybody's neighbour.
    if (!grid) NetworkProximityGridChecker::grids(*server).visRange = 30000;
    const uint16_t port = NetworkManagerKestrow::Of(*server)->server().port();

    BotOptions botOptions;
    botOptions.port = port;
    botOptions.dataFolder = botData;
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 1; i <= count; ++i) {
        bots.push_back(std::make_unique<Bot>(i, botOptions));
        if (!bots.back()->Start()) return state.SkipWithError("a bot cannot start");
    }
    auto frame = [&](double& serverSeconds) {
        const double before = ThreadSeconds();
        server->Step(kFrame);
        serverSeconds += ThreadSeconds() - before;
        for (auto& bot : bots)
            bot->Step(kFrame);
    };
    double ignored = 0;
    for (int i = 0; i < 3000 && Player::onlinePlayers(*server).size() < bots.size(); ++i)
        frame(ignored);
    const auto inWorld = static_cast<double>(Player::onlinePlayers(*server).size());
    Random& random = server->random();
    for (auto& [name, player] : Player::onlinePlayers(*server))
        player->movement->Warp({random.Range(-70.0f, 70.0f), 30, random.Range(-70.0f, 70.0f)});
    for (int i = 0; i < 150; ++i)  // landing and the new neighbourhoods
        frame(ignored);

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
    state.SetLabel(grid ? "grid" : "everyone sees everyone");
    bots.clear();
    server->Shutdown();
    std::filesystem::remove_all(serverData);
    std::filesystem::remove_all(botData);
}
BENCHMARK(BM_SpreadBots)->Args({200, 1})->Args({200, 0})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrow
