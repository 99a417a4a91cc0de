// What the lobby costs the server:
//
// - NetworkManagerKestrow::Save of 1000 online players with 30 item rows each, from the
//   player objects to the committed file, as a ratio to writing the same rows through
//   hand-prepared SQLite statements in one transaction in the same run (raw_ratio; the
//   aim is 1.5 or better): the price of snapshots, the record mapper and the manager.
// - One login on the server over loopback: from the LoginMsg arriving to the account
//   being in the lobby with its character list sent, the argon2id check included, for
//   a returning account with four characters (their previews are loaded) and for a new
//   account (argon2id hashing instead of checking).
//
// Both files use WAL with synchronous=FULL, so every commit syncs once; run it on the
// disk the server will use, in a release tree.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "network/CharacterCreateMsg.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerInventory.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 0.02f;
constexpr int kPlayers = 1000;
constexpr int kRows = 30;
const char* const kItems[] = {"Wood", "Stone", "Fiber", "Flint", "Raw Meat"};  // shipped ones

std::filesystem::path BenchFolder(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() /
                ("kestrow-lobby-bench-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// A class whose inventory alone holds the 30 rows; no equipment, no hotbar.
nlohmann::json PackMule() {
    return nlohmann::json::parse(R"({
      "name": "PackMule",
      "components": [
        {"type": "NetworkIdentity"},
        {"type": "Player", "health": "@:Health", "inventory": "@:PlayerInventory",
         "equipment": "@:PlayerEquipment", "hotbar": "@:PlayerHotbar"},
        {"type": "Health", "health": "@:Health"},
        {"type": "PlayerInventory", "player": "@:Player", "size": 30},
        {"type": "PlayerEquipment", "health": "@:Health", "slotInfo": []},
        {"type": "PlayerHotbar", "player": "@:Player", "size": 0}
      ]})");
}

// A server world with the game's manager listening on a free port and its database.
struct Server {
    explicit Server(const std::string& name)
        : folder(BenchFolder(name)),
          world(std::make_unique<World>(WorldOptions{.name = name, .dataFolder = folder})) {
        GameObject* object = world->Instantiate("NetworkManager");
        manager = object->GetComponent<NetworkManagerKestrow>();
        database = object->GetComponent<Database>();
        manager->port = 0;
        manager->saveInterval = 0;  // the bench saves by hand
        manager->StartServer();
    }
    ~Server() {
        world->Shutdown();
        world.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<World> world;
    NetworkManagerKestrow* manager = nullptr;
    Database* database = nullptr;
};

// 1000 players in the world's registry, each with 30 filled inventory slots.
void FillWorld(Server& server) {
    server.world->templates().Add("PackMule", PackMule());
    auto& online = Player::onlinePlayers(*server.world);
    for (int p = 0; p < kPlayers; ++p) {
        GameObject* object = server.world->Instantiate("PackMule", Vector3(p, 0, 0));
        auto* player = object->GetComponent<Player>();
        player->SetName("Player" + std::to_string(p));
        player->account = "account" + std::to_string(p);
        player->className = "PackMule";
        for (int i = 0; i < kRows; ++i) {
            const char* name = kItems[(p + i) % 5];
            player->inventory->slots.Add(
                {Item(*ScriptableItem::dict().FindByName(name)), 1 + i % 20});
        }
        online[player->name()] = player;
    }
}

// The rows of one save written by hand: one prepared statement per kind of row, in one
// transaction, the texts handed in ready.
class RawSave {
  public:
    explicit RawSave(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        character_ = Prepare(
            "INSERT OR REPLACE INTO characters (name, account, classname, x, y, z, yrotation, "
            "health, hydration, nutrition, temperature, endurance, online, lastsaved, deleted) "
            "VALUES (?, ?, 'PackMule', ?, 0, 0, 0, 100, 0, 0, 0, 0, 1, 0, 0)");
        clear_ = Prepare("DELETE FROM character_inventory WHERE character = ?");
        slot_ = Prepare(
            "INSERT INTO character_inventory (character, slot, name, amount, ammo, durability) "
            "VALUES (?, ?, ?, ?, 0, 0)");
        selection_ = Prepare(
            "INSERT OR REPLACE INTO character_hotbar_selection (character, selection) "
            "VALUES (?, 0)");
    }
    ~RawSave() {
        for (sqlite3_stmt* s : {character_, clear_, slot_, selection_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void Save() {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        for (int p = 0; p < kPlayers; ++p) {
            const std::string name = "Player" + std::to_string(p);
            const std::string account = "account" + std::to_string(p);
            Run(character_, [&](sqlite3_stmt* s) {
                Text(s, 1, name);
                Text(s, 2, account);
                sqlite3_bind_double(s, 3, p);
            });
            Run(clear_, [&](sqlite3_stmt* s) { Text(s, 1, name); });
            for (int i = 0; i < kRows; ++i)
                Run(slot_, [&](sqlite3_stmt* s) {
                    Text(s, 1, name);
                    sqlite3_bind_int(s, 2, i);
                    sqlite3_bind_text(s, 3, kItems[(p + i) % 5], -1, SQLITE_STATIC);
                    sqlite3_bind_int(s, 4, 1 + i % 20);
                });
            Run(selection_, [&](sqlite3_stmt* s) { Text(s, 1, name); });
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

  private:
    template <class Bind>
    static void Run(sqlite3_stmt* s, Bind bind) {
        bind(s);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    static void Text(sqlite3_stmt* s, int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        return s;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *character_ = nullptr, *clear_ = nullptr, *slot_ = nullptr, *selection_ = nullptr;
};

// Both in turn each iteration, so they meet the same disk and cache.
void BM_PeriodicSaveOf1000PlayersRatio(benchmark::State& state) {
    Server game("save");
    FillWorld(game);
    Server schema("raw");  // the same tables in a file of their own
    const std::filesystem::path file = schema.database->path();
    schema.database->Close();
    RawSave raw(file);
    Clock::duration gameTime{}, rawTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        game.manager->Save();
        const auto middle = Clock::now();
        raw.Save();
        const auto end = Clock::now();
        gameTime += middle - start;
        rawTime += end - middle;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = std::chrono::duration<double, std::milli>(gameTime).count() / n;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(rawTime).count() / n;
    state.counters["raw_ratio"] = std::chrono::duration<double>(gameTime).count() /
                                  std::chrono::duration<double>(rawTime).count();
}
BENCHMARK(BM_PeriodicSaveOf1000PlayersRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

// A client world that logs in and out of the server again and again.
struct Visitor {
    Visitor() : world(WorldOptions{.name = "client", .dataFolder = BenchFolder("client")}) {
        GameObject* object = world.Instantiate("NetworkManager");
        manager = object->GetComponent<NetworkManagerKestrow>();
        login = object->GetComponent<NetworkAuthenticatorKestrow>();
        manager->networkAddress = "127.0.0.1";
        login->loginPassword = "secret";
    }
    World world;
    NetworkManagerKestrow* manager = nullptr;
    NetworkAuthenticatorKestrow* login = nullptr;
};

template <class Done>
void StepBoth(Server& server, Visitor& visitor, Done done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        server.world->Step(kFrame);
        visitor.world.Step(kFrame);
    }
}

// The server's frames from the LoginMsg's arrival until the account is in the lobby.
void TimeOneLogin(benchmark::State& state, Server& server, Visitor& visitor,
                  const std::string& account) {
    state.PauseTiming();
    visitor.login->loginAccount = account;
    visitor.manager->port = server.manager->server().port();
    visitor.manager->StartClient();
    StepBoth(server, visitor, [&] { return visitor.manager->state == NetworkState::Handshake; });
    state.ResumeTiming();
    for (int i = 0; i < 10000 && server.manager->lobby.empty(); ++i)
        server.world->Step(kFrame);
    state.PauseTiming();
    StepBoth(server, visitor, [&] { return visitor.manager->state == NetworkState::Lobby; });
    visitor.manager->StopClient();
    StepBoth(server, visitor, [&] { return server.manager->lobby.empty(); });
    state.ResumeTiming();
}

void BM_LoginReturningAccountWithFourCharacters(benchmark::State& state) {
    Server server("login");
    Visitor visitor;
    visitor.login->loginAccount = "alice";
    visitor.manager->port = server.manager->server().port();
    visitor.manager->StartClient();
    StepBoth(server, visitor, [&] { return visitor.manager->state == NetworkState::Lobby; });
    for (const char* name : {"Aragorn", "Boromir", "Gimli", "Legolas"}) {
        visitor.manager->charactersAvailableMsg.reset();
        visitor.manager->client().Send(CharacterCreateMsg{name, 0});
        StepBoth(server, visitor,
                 [&] { return visitor.manager->charactersAvailableMsg.has_value(); });
    }
    visitor.manager->StopClient();
    StepBoth(server, visitor, [&] { return server.manager->lobby.empty(); });
    for (auto _ : state)
        TimeOneLogin(state, server, visitor, "alice");
}
BENCHMARK(BM_LoginReturningAccountWithFourCharacters)->Unit(benchmark::kMillisecond);

void BM_LoginNewAccount(benchmark::State& state) {
    Server server("signup");
    Visitor visitor;
    int next = 0;
    for (auto _ : state)
        TimeOneLogin(state, server, visitor, "newcomer" + std::to_string(next++));
}
BENCHMARK(BM_LoginNewAccount)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
