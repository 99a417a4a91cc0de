// An honest login while the server is under attack: the game's server world in this
// process, stepped in real time, and attackers on loopback sockets from other source
// addresses (127.0.0.x) than the honest client (127.0.0.1). Reported per run: the
// honest client's login time (its LoginMsg sent to LoginSuccessMsg received), the
// mean and the worst of five logins, against the aims.
//
// - BM_WrongLogins/addresses/bounded: 1000 wrong logins (for ten existing accounts)
//   sent before the honest one, from 1 or 100 addresses. bounded = 1 runs the shipped
//   connection bounds, which close most of the attacker's connections before their
//   login is read; bounded = 0 lifts them, so all 1000 logins wait in the queue
//   ("in flight"). Aim: answered within 1 s.
// - BM_IdleConnections: one peer (on its own thread) holds 1000 connections open that
//   never send, and opens a new one for each the server closes. Aim: logged in within 2 s.
//
// Timings under sanitizers mean little; run it in a release tree.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ApplicationVersion.h"
#include "core/Utils.h"
#include "network/ErrorMsg.h"
#include "network/HostilePeer.h"
#include "network/LoginMsg.h"
#include "network/LoginSuccessMsg.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkMessage.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAttack = 1000;
constexpr int kHonestLogins = 5;

LoginMsg Login(const std::string& account, const std::string& password) {
    return {account, Utils::PBKDF2Hash(password, "mokra_sol_spice2" + account),
            std::string(kApplicationVersion)};
}

using testing::HostilePeer;

class Server {
  public:
    explicit Server(bool bounded) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kestrow-attack-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        world_ = std::make_unique<World>(WorldOptions{.name = "server", .dataFolder = folder_});
        GameObject* object = world_->Instantiate("NetworkManager");
        manager = object->GetComponent<NetworkManagerKestrow>();
        manager->port = 0;
        if (!bounded) {
            manager->maxUnauthenticatedPerAddress = 0;
            manager->maxUnauthenticated = 0;
            manager->maxConnections = 4 * kAttack;
        }
        ok = manager->StartServer();
        Database* database = Database::singleton(*world_);
        for (int i = 0; i < 10; ++i)
            ok = ok && database->TryLogin("victim" + std::to_string(i),
                                          Login("victim" + std::to_string(i), "right").password);
        for (int i = 0; i < kHonestLogins; ++i)
            ok = ok && database->TryLogin("honest" + std::to_string(i),
                                          Login("honest" + std::to_string(i), "secret").password);
        last_ = Clock::now();
    }
    ~Server() {
        world_->Shutdown();
        std::filesystem::remove_all(folder_);
    }

    uint16_t port() const { return manager->server().port(); }
    // One frame of the real time that passed since the last.
    void Step() {
        const Clock::time_point now = Clock::now();
        world_->Step(std::chrono::duration<float>(now - last_).count());
        last_ = now;
    }
    size_t connections() const { return manager->server().connections().size(); }

    NetworkManagerKestrow* manager = nullptr;
    bool ok = false;

  private:
    std::filesystem::path folder_;
    std::unique_ptr<World> world_;
    Clock::time_point last_;
};

// Seconds from the honest LoginMsg to its answer, the server stepping all the while and
// `between` running every frame (the attacker's moves); negative when refused.
template <class Between>
double HonestLogin(Server& server, int i, Between between) {
    HostilePeer honest("127.0.0.1", server.port());
    const std::string account = "honest" + std::to_string(i);
    honest.Send(Login(account, "secret"));
    const Clock::time_point sent = Clock::now();
    for (;;) {
        server.Step();
        between();
        if (const uint16_t id = honest.firstMessage()) {
            const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
            return id == MessageId<LoginSuccessMsg>() ? seconds : -seconds;
        }
        if (honest.Closed() || Clock::now() - sent > std::chrono::seconds(30)) return -1;
    }
}

void Report(benchmark::State& state, const std::vector<double>& times, double aim) {
    double sum = 0, worst = 0;
    bool refused = false;
    for (double t : times) {
        refused = refused || t < 0;
        sum += std::abs(t);
        worst = std::max(worst, std::abs(t));
    }
    state.counters["mean_s"] = sum / static_cast<double>(times.size());
    state.counters["worst_s"] = worst;
    state.counters["aim_s"] = aim;
    state.counters["met"] = !refused && worst <= aim;
    if (refused) state.SkipWithError("an honest login was refused");
}

void BM_WrongLogins(benchmark::State& state) {
    const int addresses = static_cast<int>(state.range(0));
    const bool bounded = state.range(1) != 0;
    for (auto _ : state) {
        Server server(bounded);
        if (!server.ok) return state.SkipWithError("the server does not start");
        std::vector<std::unique_ptr<HostilePeer>> attack;
        std::vector<LoginMsg> guesses;
        for (int i = 0; i < 10; ++i)
            guesses.push_back(Login("victim" + std::to_string(i), "wrong"));
        for (int i = 0; i < kAttack; ++i) {
            const std::string source = "127.0.1." + std::to_string(1 + i % addresses);
            attack.push_back(std::make_unique<HostilePeer>(source.c_str(), server.port()));
            attack.back()->Send(guesses[static_cast<size_t>(i % 10)]);
        }
        for (int frame = 0; frame < 5; ++frame)
            server.Step();
        state.counters["attack_connections"] = static_cast<double>(server.connections());
        state.counters["in_flight"] = static_cast<double>(
            server.manager->GetComponent<NetworkAuthenticatorKestrow>()->pendingLogins());
        std::vector<double> times;
        for (int i = 0; i < kHonestLogins; ++i)
            times.push_back(HonestLogin(server, i, [] {}));
        Report(state, times, 1.0);
    }
}
BENCHMARK(BM_WrongLogins)
    ->Args({1, 1})
    ->Args({100, 1})
    ->Args({1, 0})
    ->Args({100, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_IdleConnections(benchmark::State& state) {
    for (auto _ : state) {
        Server server(true);
        if (!server.ok) return state.SkipWithError("the server does not start");
        // The attacker, on a thread of its own as it would be on a machine of its own,
        // holds 1000 connections and reopens whatever the server closes, over and over.
        std::atomic<bool> stop{false};
        std::atomic<size_t> reopened{0};
        const uint16_t port = server.port();
        std::thread attacker([&] {
            std::vector<std::unique_ptr<HostilePeer>> idle;
            for (int i = 0; i < kAttack; ++i)
                idle.push_back(std::make_unique<HostilePeer>("127.0.0.2", port));
            while (!stop) {
                for (auto& peer : idle)
                    if (peer->Closed()) {
                        peer = std::make_unique<HostilePeer>("127.0.0.2", port);
                        ++reopened;
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const Clock::time_point start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(1))
            server.Step();
        std::vector<double> times;
        for (int i = 0; i < kHonestLogins; ++i)
            times.push_back(HonestLogin(server, i, [] {}));
        stop = true;
        attacker.join();
        state.counters["reopened"] = static_cast<double>(reopened.load());
        Report(state, times, 2.0);
    }
}
BENCHMARK(BM_IdleConnections)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
