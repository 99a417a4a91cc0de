// The save soak: a dedicated server in a process of its own (the kestrow executable),
// N bots in this process that walk and move items between their inventories and the
// level's chests (nothing else: no crafting, eating, picking up, building or shooting),
// a `kill -9` of the server and a restart every few minutes, and now and then a disk
// that takes no writes for a while (the server's file-size limit set to 0 through
// prlimit, then lifted). While the server is down after each kill the driver reads the
// database file and sums every item kind: the bots only move items, so each kind's total
// must be what the characters were created with, whatever was saved when. It reports
// the totals per kind against that, the server's resets (RpcForceReset) per player, and
// the server's log bytes per second (its stdout, read through a pipe).
//
// Settings (environment): KESTROW_SOAK_MINUTES (30), KESTROW_SOAK_BOTS (200),
// KESTROW_SOAK_KILL_EVERY (180 s), KESTROW_SOAK_FULL_EVERY (150 s; the disk is full for
// KESTROW_SOAK_FULL_FOR, 30 s), KESTROW_SOAK_PORT (7850), KESTROW_SOAK_DIR (a folder under
// /tmp), KESTROW_EXE (the kestrow beside this benchmark's folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "persistence/ItemTotals.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;
using Totals = testing::ItemTotals;
constexpr float kFrame = 0.02f;

double Setting(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text ? std::atof(text) : fallback;
}

std::filesystem::path Executable() {
    if (const char* exe = std::getenv("KESTROW_EXE")) return exe;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "kestrow";
}

// The server process with its stdout and stderr in a pipe that this process drains.
class ServerProcess {
  public:
    bool Start(const std::filesystem::path& dataDir, int port) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(out[0]);
            const std::string exe = Executable().string(), portText = std::to_string(port),
                              dir = dataDir.string();
            execl(exe.c_str(), exe.c_str(), "--server", "--port", portText.c_str(), "--data-dir",
                  dir.c_str(), "--level", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        pipe_ = out[0];
        fcntl(pipe_, F_SETFL, O_NONBLOCK);
        return pid_ > 0;
    }
    // Reads what the server wrote since the last call; the bytes of it.
    size_t Drain(std::ofstream& log) {
        char buffer[65536];
        size_t total = 0;
        for (ssize_t n; pipe_ >= 0 && (n = read(pipe_, buffer, sizeof buffer)) > 0;) {
            log.write(buffer, n);
            total += static_cast<size_t>(n);
        }
        return total;
    }
    void Kill(std::ofstream& log, size_t& bytes) {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        bytes += Drain(log);
        close(pipe_);
        pipe_ = -1;
        pid_ = 0;
    }
    // The disk seen by the server takes no byte more (0) or any (RLIM_INFINITY).
    bool LimitFiles(rlim_t bytes) {
        rlimit limit{bytes, RLIM_INFINITY};
        return pid_ > 0 && prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) == 0;
    }
    int Stop(std::ofstream& log, size_t& bytes) {
        int status = 0;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 600 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            bytes += Drain(log);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        bytes += Drain(log);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = 0;
    int pipe_ = -1;
};

// What one character is created with: the shipped class's default items, those it
// carries (inventory, hotbar) and those it wears, and whether it drops each at death
// (the template's death handlers): dropped items become world pick-ups, which are not
// stored, so a character stored dead implies only what it keeps.
struct Defaults {
    Totals carried;
    Totals worn;
    bool dropsCarried = false;
    bool dropsWorn = false;
};

Defaults DefaultsPerCharacter() {
    Defaults defaults;
    std::ifstream file(std::filesystem::path(KESTROW_DATA_DIR) / "templates" / "Survivor.json");
    const nlohmann::json survivor = nlohmann::json::parse(file, nullptr, false);
    if (!survivor.is_object()) return defaults;
    const std::string text = survivor.dump();
    defaults.dropsCarried = text.find("PlayerInventory.OnDeath") != std::string::npos;
    defaults.dropsWorn = text.find("PlayerEquipment.OnDeath") != std::string::npos;
    for (const nlohmann::json& component : survivor.value("components", nlohmann::json::array())) {
        const std::string type = component.value("type", "");
        if (type == "PlayerInventory" || type == "PlayerHotbar")
            for (const nlohmann::json& entry :
                 component.value("defaultItems", nlohmann::json::array()))
                defaults.carried[entry.value("item", "")] +=
                    type == "PlayerHotbar" ? 1 : entry.value("amount", 1);
        if (type == "PlayerEquipment")
            for (const nlohmann::json& slot : component.value("slotInfo", nlohmann::json::array()))
                if (slot.contains("defaultItem"))
                    defaults.worn[slot["defaultItem"].value("item", "")] +=
                        slot["defaultItem"].value("amount", 1);
    }
    return defaults;
}

struct Stored {
    int64_t characters = 0;
    int64_t dead = 0;  // stored with health 0
    Totals totals;
};

Stored ReadFile(const std::filesystem::path& file) {
    Stored stored;
    if (!std::filesystem::exists(file)) return stored;
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    stored.characters = db.execAndGet("SELECT COUNT(*) FROM characters").getInt64();
    stored.dead = db.execAndGet("SELECT COUNT(*) FROM characters WHERE health <= 0").getInt64();
    stored.totals = testing::ItemTotalsIn(db);
    return stored;
}

// Every kind's stored total against what the characters were created with.
int64_t Compare(const Stored& stored, const Defaults& defaults, int check) {
    Totals implied;
    const int64_t alive = stored.characters - stored.dead;
    for (const auto& [kind, amount] : defaults.carried)
        implied[kind] += amount * (defaults.dropsCarried ? alive : stored.characters);
    for (const auto& [kind, amount] : defaults.worn)
        implied[kind] += amount * (defaults.dropsWorn ? alive : stored.characters);
    Totals kinds = stored.totals;
    for (const auto& [kind, amount] : implied)
        kinds.emplace(kind, 0);
    int64_t off = 0;
    std::printf("  check %d: %lld characters, %lld stored dead\n", check,
                static_cast<long long>(stored.characters), static_cast<long long>(stored.dead));
    for (const auto& [kind, ignored] : kinds) {
        const int64_t want = implied.count(kind) ? implied.at(kind) : 0;
        const int64_t have = stored.totals.count(kind) ? stored.totals.at(kind) : 0;
        off += std::llabs(have - want);
        std::printf("  check %d: %-12s stored %7lld  implied %7lld%s\n", check, kind.c_str(),
                    static_cast<long long>(have), static_cast<long long>(want),
                    have == want ? "" : "  <-- differs");
    }
    std::fflush(stdout);
    return off;
}

void BM_SaveSoak(benchmark::State& state) {
    const double minutes = Setting("KESTROW_SOAK_MINUTES", 30);
    const int botCount = static_cast<int>(Setting("KESTROW_SOAK_BOTS", 200));
    const double killEvery = Setting("KESTROW_SOAK_KILL_EVERY", 180);
    const double fullEvery = Setting("KESTROW_SOAK_FULL_EVERY", 150);
    const double fullFor = Setting("KESTROW_SOAK_FULL_FOR", 30);
    const int port = static_cast<int>(Setting("KESTROW_SOAK_PORT", 7850));
    const char* dirSetting = std::getenv("KESTROW_SOAK_DIR");
    const std::filesystem::path root =
        dirSetting
            ? std::filesystem::path(dirSetting)
            : std::filesystem::temp_directory_path() / ("kestrow-soak-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "server");
    const std::filesystem::path file = root / "server" / "Database.sqlite";
    std::ofstream serverLog(root / "server.log");
    const Defaults defaults = DefaultsPerCharacter();

    for (auto _ : state) {
        ServerProcess server;
        if (!server.Start(root / "server", port)) return state.SkipWithError("no server");
        std::this_thread::sleep_for(std::chrono::seconds(3));  // it loads the level
        BotOptions options;
        options.port = port;
        options.dataFolder = root / "bots";
        options.onlyMovesItems = true;
        options.maxReconnectDelay = 8;
        std::vector<std::unique_ptr<Bot>> bots;
        for (int i = 1; i <= botCount; ++i)
            bots.push_back(std::make_unique<Bot>(i, options));
        size_t started = 0;
        std::vector<uint8_t> routes(bots.size(), 0);
        std::vector<const Player*> seen(bots.size(), nullptr);
        int64_t resets = 0;
        size_t logBytes = 0;
        int kills = 0, fills = 0, checks = 0;
        int64_t off = 0;
        const auto start = Clock::now();
        auto lastKill = start, lastFull = start;
        bool full = false;
        auto elapsed = [](Clock::time_point since) {
            return std::chrono::duration<double>(Clock::now() - since).count();
        };
        while (elapsed(start) < minutes * 60) {
            const auto frameStart = Clock::now();
            // In waves, as the bot swarm logs in: a server closes connections from one
            // address beyond its bound of those not logged in yet.
            size_t loggingIn = 0;
            for (size_t i = 0; i < started; ++i)
                loggingIn += bots[i]->loggingIn() ? 1 : 0;
            for (; started < bots.size() && loggingIn < 16; ++started, ++loggingIn)
                if (!bots[started]->Start()) return state.SkipWithError("a bot cannot start");
            for (size_t i = 0; i < started; ++i) {
                bots[i]->Step(kFrame);
                const Player* self = Player::localPlayer(bots[i]->world());
                if (!self || !self->movement) continue;
                if (self == seen[i] && self->movement->route != routes[i]) ++resets;
                seen[i] = self;
                routes[i] = self->movement->route;
            }
            logBytes += server.Drain(serverLog);
            if (!full && elapsed(lastFull) >= fullEvery) {
                full = server.LimitFiles(0);
                fills += full ? 1 : 0;
                lastFull = Clock::now();
            } else if (full && elapsed(lastFull) >= fullFor) {
                server.LimitFiles(RLIM_INFINITY);
                full = false;
                lastFull = Clock::now();
            }
            if (elapsed(lastKill) >= killEvery) {
                server.Kill(serverLog, logBytes);
                ++kills;
                full = false;
                off += Compare(ReadFile(file), defaults, ++checks);
                if (!server.Start(root / "server", port)) return state.SkipWithError("no restart");
                lastKill = lastFull = Clock::now();
            }
            const auto spent = Clock::now() - frameStart;
            if (spent < std::chrono::milliseconds(20))
                std::this_thread::sleep_for(std::chrono::milliseconds(20) - spent);
        }
        const double seconds = elapsed(start);
        int inWorld = 0, chestMoves = 0;
        for (size_t i = 0; i < started; ++i) {
            const auto& bot = bots[i];
            inWorld += bot->inWorld() ? 1 : 0;
            chestMoves += bot->chores().chestMovesSent();
        }
        server.LimitFiles(RLIM_INFINITY);
        const int exitCode = server.Stop(serverLog, logBytes);
        bots.clear();
        off += Compare(ReadFile(file), defaults, ++checks);
        serverLog.flush();
        int respawns = 0;
        std::ifstream lines(root / "server.log");
        for (std::string line; std::getline(lines, line);)
            respawns += line.find(" respawned") != std::string::npos ? 1 : 0;
        state.counters["respawns"] = respawns;
        state.counters["kills"] = kills;
        state.counters["disk fills"] = fills;
        state.counters["checks"] = checks;
        state.counters["items off"] = static_cast<double>(off);
        state.counters["in world at end"] = inWorld;
        state.counters["chest moves"] = chestMoves;
        state.counters["resets/player"] = static_cast<double>(resets) / std::max(1, botCount);
        state.counters["log bytes/s"] = static_cast<double>(logBytes) / seconds;
        state.counters["stop exit"] = exitCode;
    }
}
BENCHMARK(BM_SaveSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace kestrow
