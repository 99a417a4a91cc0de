#pragma once
// What the bot-swarm benchmarks share: the server's CPU time per frame, the
// bytes its sockets sent as the kernel counts them, a scratch folder per
// process, and a dedicated server on level 1 with N bots in this process,
// stepped in turn on their virtual clocks.
#include <benchmark/benchmark.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"

namespace kestrow::bench {

// This thread's CPU time: what the server's frames cost, without the bots'.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes sent and acknowledged on every TCP socket of this process whose
// local port is the server's: the server's side of each connection.
inline uint64_t ServerBytesSent(uint16_t port) {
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

// An empty folder of this process under the temp folder, `prefix` telling
// whose it is ("kestrow-bench-server"), so runs side by side do not meet.
inline std::filesystem::path ScratchFolder(const std::string& prefix, const std::string& name) {
    auto path =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// A dedicated server and `count` bots in this process over loopback. Start
// says why it could not, for SkipWithError; Frame steps the server (timing
// it) and then every bot.
class ServerWithBots {
  public:
    static constexpr float kFrame = 0.02f;  // one physics step per frame, as at 50 steps a second

    ~ServerWithBots() {
        bots.clear();
        if (started_) server->Shutdown();
        std::filesystem::remove_all(serverData_);
        std::filesystem::remove_all(botData_);
    }

    const char* Start(int count) {
        serverData_ = ScratchFolder("kestrow-bench-", "server");
        botData_ = ScratchFolder("kestrow-bench-", "bots");
        server = std::make_unique<World>(WorldOptions{.name = "server", .dataFolder = serverData_});
        LaunchOptions options;
        options.port = 0;
        if (!DedicatedServer(options).Start(*server)) return "no server";
        started_ = true;
        port = NetworkManagerKestrow::Of(*server)->server().port();
        BotOptions botOptions;
        botOptions.port = port;
        botOptions.dataFolder = botData_;
        for (int i = 1; i <= count; ++i) {
            bots.push_back(std::make_unique<Bot>(i, botOptions));
            if (!bots.back()->Start()) return "a bot cannot start";
        }
        return nullptr;
    }

    void Frame(double& serverSeconds) {
        const double before = ThreadSeconds();
        server->Step(kFrame);
        serverSeconds += ThreadSeconds() - before;
        for (auto& bot : bots)
            bot->Step(kFrame);
    }

    // Steps until every bot's player is in the world (or 3000 frames went
    // by); returns how many are.
    double WaitInWorld() {
        double ignored = 0;
        for (int i = 0; i < 3000 && Player::onlinePlayers(*server).size() < bots.size(); ++i)
            Frame(ignored);
        return static_cast<double>(Player::onlinePlayers(*server).size());
    }

    // The timed run: 250 frames (5 s of the server's clock) per iteration, with the
    // server's CPU per frame and the bytes it sent per player in the world per second.
    void Measure(benchmark::State& state, double inWorld) {
        const int frames = 250;
        double serverSeconds = 0;
        const uint64_t sentBefore = ServerBytesSent(port);
        for (auto _ : state)
            for (int i = 0; i < frames; ++i)
                Frame(serverSeconds);
        const double sent = static_cast<double>(ServerBytesSent(port) - sentBefore);
        const double seconds = frames * kFrame;
        state.counters["in world"] = inWorld;
        state.counters["server ms/frame"] = serverSeconds * 1000 / frames;
        state.counters["bytes/player/s"] = sent / std::max(1.0, inWorld) / seconds;
    }

    std::unique_ptr<World> server;
    std::vector<std::unique_ptr<Bot>> bots;
    uint16_t port = 0;

  private:
    bool started_ = false;
    std::filesystem::path serverData_, botData_;
};

}  // namespace kestrow::bench
