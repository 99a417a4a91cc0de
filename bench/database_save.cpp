// Cost of the persistence layer on the two things the server does with it most:
//
// - the periodic save of every online player in one transaction, through Database (the
//   record mapper) and, in the same run, through hand-written prepared SQLite statements
//   doing the same writes on a file with the same settings. raw_ratio is the mapper's
//   time divided by the hand-written one: the price of the mapper, whatever the disk.
// - one login check: argon2id at the server's cost, alone and inside TryLogin.
//
// Both files use WAL with synchronous=FULL, so every commit syncs once; run on the disk
// the server will use.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Extensions.h"
#include "items/ItemRegistry.h"
#include "persistence/Database.h"
#include "persistence/PasswordStorage.h"
#include "platform/engine/World.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInventory = 30;
constexpr int kEquipment = 6;
constexpr int kHotbar = 4;  // 40 filled slots per character
const char* const kItems[] = {"Wood", "Stone", "Hatchet", "Rifle", "Berries", "Bandage"};

std::filesystem::path BenchFolder(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() /
                ("kestrow-bench-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// Item definitions of its own, so the bench does not depend on the shipped content.
class Definitions {
  public:
    Definitions() : folder_(BenchFolder("items")), registry_(folder_) {
        for (const char* name : kItems)
            std::ofstream(folder_ / (std::string(name) + ".json"))
                << R"({"kind": "ScriptableItem", "maxStack": 50, "maxDurability": 1000})";
        registry_.Build();
        scope_ = std::make_unique<ItemRegistry::Scope>(registry_);
    }
    ~Definitions() {
        scope_.reset();
        std::filesystem::remove_all(folder_);
    }

  private:
    std::filesystem::path folder_;
    ItemRegistry registry_;
    std::unique_ptr<ItemRegistry::Scope> scope_;
};

std::vector<ItemSlot> Slots(int count, int seed) {
    std::vector<ItemSlot> slots;
    for (int i = 0; i < count; ++i) {
        const char* name = kItems[(seed + i) % 6];
        slots.push_back({Item(Extensions::GetStableHashCode(name), i % 3, 100 + i), 1 + i % 20});
    }
    return slots;
}

std::vector<CharacterSnapshot> Players(int count) {
    std::vector<CharacterSnapshot> players;
    for (int i = 0; i < count; ++i) {
        CharacterSnapshot s;
        s.row.name = "Player" + std::to_string(i);
        s.row.account = "account" + std::to_string(i);
        s.row.classname = "Warrior";
        s.row.x = static_cast<float>(i);
        s.row.health = 100;
        s.inventory = Slots(kInventory, i);
        s.equipment = Slots(kEquipment, i + 1);
        s.hotbar = Slots(kHotbar, i + 2);
        s.hotbarSelection = i % kHotbar;
        players.push_back(std::move(s));
    }
    return players;
}

// A server world with a connected Database on a file of its own.
struct Server {
    explicit Server(const std::string& name)
        : folder(BenchFolder(name)), world(WorldOptions{.name = name, .dataFolder = folder}) {
        db = world.CreateObject("Database")->AddComponent<Database>();
        db->Connect();
    }
    ~Server() {
        world.Shutdown();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    World world;
    Database* db = nullptr;
};

// The same writes as Database::CharacterSaveMany, by hand: one prepared statement per
// kind of write, one transaction.
class RawSave {
  public:
    explicit RawSave(const std::filesystem::path& file) {
        sqlite3_open((file).c_str(), &db_);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        character_ = Prepare(
            "INSERT OR REPLACE INTO characters (name, account, classname, x, y, z, yrotation, "
            "health, hydration, nutrition, temperature, endurance, online, lastsaved, deleted) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const char* table :
             {"character_inventory", "character_equipment", "character_hotbar"}) {
            std::string t = table;
            deletes_.push_back(Prepare("DELETE FROM " + t + " WHERE character = ?"));
            inserts_.push_back(Prepare("INSERT INTO " + t +
                                       " (character, slot, name, amount, ammo, durability) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"));
        }
        selection_ = Prepare(
            "INSERT OR REPLACE INTO character_hotbar_selection (character, selection) VALUES (?, "
            "?)");
    }
    ~RawSave() {
        for (sqlite3_stmt* s : all_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void Save(const std::vector<CharacterSnapshot>& players,
              const std::vector<std::string>& names) {
        Exec("BEGIN");
        size_t n = 0;
        for (const CharacterSnapshot& p : players) {
            WriteCharacter(p.row);
            const std::vector<ItemSlot>* containers[] = {&p.inventory, &p.equipment, &p.hotbar};
            for (size_t c = 0; c < 3; ++c) {
                Step(deletes_[c], [&](sqlite3_stmt* s) { Text(s, 1, p.row.name); });
                for (size_t i = 0; i < containers[c]->size(); ++i)
                    WriteSlot(inserts_[c], p.row.name, static_cast<int>(i), (*containers[c])[i],
                              names[n++ % names.size()]);
            }
            Step(selection_, [&](sqlite3_stmt* s) {
                Text(s, 1, p.row.name);
                sqlite3_bind_int(s, 2, p.hotbarSelection);
            });
        }
        Exec("COMMIT");
    }

  private:
    void WriteCharacter(const Database::characters& r) {
        Step(character_, [&](sqlite3_stmt* s) {
            Text(s, 1, r.name);
            Text(s, 2, r.account);
            Text(s, 3, r.classname);
            sqlite3_bind_double(s, 4, r.x);
            sqlite3_bind_double(s, 5, r.y);
            sqlite3_bind_double(s, 6, r.z);
            sqlite3_bind_double(s, 7, r.yrotation);
            int32_t vitals[] = {r.health, r.hydration, r.nutrition, r.temperature, r.endurance};
            for (int i = 0; i < 5; ++i)
                sqlite3_bind_int(s, 8 + i, vitals[i]);
            sqlite3_bind_int(s, 13, 1);
            sqlite3_bind_int64(s, 14, DateTime::UtcNow().ticks);
            sqlite3_bind_int(s, 15, 0);
        });
    }
    void WriteSlot(sqlite3_stmt* insert, const std::string& owner, int index, const ItemSlot& slot,
                   const std::string& name) {
        Step(insert, [&](sqlite3_stmt* s) {
            Text(s, 1, owner);
            sqlite3_bind_int(s, 2, index);
            Text(s, 3, name);
            sqlite3_bind_int(s, 4, slot.amount);
            sqlite3_bind_int(s, 5, slot.item.ammo);
            sqlite3_bind_int(s, 6, slot.item.durability);
        });
    }
    template <class Bind>
    static void Step(sqlite3_stmt* s, Bind bind) {
        bind(s);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    static void Text(sqlite3_stmt* s, int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        all_.push_back(s);
        return s;
    }
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* character_ = nullptr;
    sqlite3_stmt* selection_ = nullptr;
    std::vector<sqlite3_stmt*> deletes_, inserts_, all_;
};

// The names the raw baseline writes: the mapper looks each up from the item's hash, the
// baseline is handed them.
std::vector<std::string> SlotNames(const std::vector<CharacterSnapshot>& players) {
    std::vector<std::string> names;
    for (const CharacterSnapshot& p : players)
        for (const auto* container : {&p.inventory, &p.equipment, &p.hotbar})
            for (const ItemSlot& slot : *container)
                names.push_back(slot.item.data().name());
    return names;
}

void BM_SaveManyThroughDatabase(benchmark::State& state) {
    Definitions definitions;
    Server server("mapper");
    std::vector<CharacterSnapshot> players = Players(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(server.db->CharacterSaveMany(players, true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveManyThroughDatabase)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveManyRawStatements(benchmark::State& state) {
    Definitions definitions;
    Server schema("raw");
    std::filesystem::path file = schema.db->path();
    schema.db->Close();
    std::vector<CharacterSnapshot> players = Players(static_cast<int>(state.range(0)));
    std::vector<std::string> names = SlotNames(players);
    RawSave raw(file);
    for (auto _ : state)
        raw.Save(players, names);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveManyRawStatements)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration, so they meet the same disk and cache: raw_ratio is the
// mapper's total time over the raw statements' total time.
void BM_SaveManyRatio(benchmark::State& state) {
    Definitions definitions;
    Server mapper("ratio-mapper");
    Server schema("ratio-raw");
    std::filesystem::path file = schema.db->path();
    schema.db->Close();
    std::vector<CharacterSnapshot> players = Players(static_cast<int>(state.range(0)));
    std::vector<std::string> names = SlotNames(players);
    RawSave raw(file);
    Clock::duration mapperTime{}, rawTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(mapper.db->CharacterSaveMany(players, true));
        auto middle = Clock::now();
        raw.Save(players, names);
        auto end = Clock::now();
        mapperTime += middle - start;
        rawTime += end - middle;
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["mapper_ms"] =
        std::chrono::duration<double, std::milli>(mapperTime).count() / iterations;
    state.counters["raw_ms"] =
        std::chrono::duration<double, std::milli>(rawTime).count() / iterations;
    state.counters["raw_ratio"] = std::chrono::duration<double>(mapperTime).count() /
                                  std::chrono::duration<double>(rawTime).count();
}
BENCHMARK(BM_SaveManyRatio)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

const std::string kClientHash = "32612308D23268C3102014F7754C72798A6A8AFD";

void BM_PasswordVerify(benchmark::State& state) {
    PasswordStorage::Initialise();
    std::string stored = *PasswordStorage::Hash(kClientHash);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordStorage::Verify(stored, kClientHash));
}
BENCHMARK(BM_PasswordVerify)->Unit(benchmark::kMillisecond);

void BM_PasswordHash(benchmark::State& state) {
    PasswordStorage::Initialise();
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordStorage::Hash(kClientHash));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond);

// A returning player's login: the account query, the argon2id check and the synced
// update of lastlogin.
void BM_TryLoginExistingAccount(benchmark::State& state) {
    Server server("login");
    server.db->TryLogin("alice", kClientHash);
    for (auto _ : state)
        benchmark::DoNotOptimize(server.db->TryLogin("alice", kClientHash));
}
BENCHMARK(BM_TryLoginExistingAccount)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrow
