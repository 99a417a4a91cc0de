// Cost of the whole periodic save: 1000 players, 200 chests, 100 furnaces and 5000 placed
// structures, through Database (one transaction per group, a savepoint per player, chest
// and furnace) and, in the same run, through hand-written prepared statements that write
// the same rows (each owner's delete, then its inserts) in a single transaction on a file
// with the same settings. raw_ratio is the first time over the second: the price of the
// mapper, the four group commits and the savepoints together.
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
#include "platform/engine/World.h"

namespace kestrow {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kItems[] = {"Wood", "Stone", "Hatchet", "Rifle", "Berries", "Bandage"};

std::filesystem::path BenchFolder(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() /
                ("kestrow-bench-world-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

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
    for (int i = 0; i < count; ++i)
        slots.push_back(
            {Item(Extensions::GetStableHashCode(kItems[(seed + i) % 6]), i % 3, 100 + i),
             1 + i % 20});
    return slots;
}

// What one periodic save of the world hands to the database.
struct WorldState {
    std::vector<CharacterSnapshot> players;
    std::vector<OwnedSlots> storages;
    std::vector<OwnedSlots> furnaces;
    std::vector<Database::structures> structures;
};

WorldState MakeWorld() {
    WorldState w;
    for (int i = 0; i < 1000; ++i) {
        CharacterSnapshot s;
        s.row.name = "Player" + std::to_string(i);
        s.row.account = "account" + std::to_string(i);
        s.row.classname = "Survivor";
        s.row.x = static_cast<float>(i);
        s.row.health = 100;
        s.inventory = Slots(10, i);
        s.equipment = Slots(4, i + 1);
        s.hotbar = Slots(6, i + 2);
        s.hotbarSelection = i % 6;
        w.players.push_back(std::move(s));
    }
    for (int i = 0; i < 200; ++i)
        w.storages.push_back({"Chest " + std::to_string(i), Slots(22, i)});
    for (int i = 0; i < 100; ++i)
        w.furnaces.push_back({"Furnace " + std::to_string(i), Slots(3, i)});
    for (int i = 0; i < 5000; ++i)
        w.structures.push_back({i % 2 ? "Wall" : "Foundation", static_cast<float>(i % 100), 0,
                                static_cast<float>(i / 100), 0, static_cast<float>(i % 4 * 90), 0});
    return w;
}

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
    bool Save(const WorldState& w) {
        return db->CharacterSaveMany(w.players, true) && db->SaveStorages(w.storages) &&
               db->SaveFurnaces(w.furnaces) && db->SaveStructures(w.structures);
    }
    std::filesystem::path folder;
    World world;
    Database* db = nullptr;
};

// The same rows by hand, one transaction, one prepared statement per kind of write.
class RawSave {
  public:
    explicit RawSave(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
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
            inserts_.push_back(Prepare("INSERT INTO " + t + " VALUES (?, ?, ?, ?, ?, ?)"));
        }
        selection_ = Prepare("INSERT OR REPLACE INTO character_hotbar_selection VALUES (?, ?)");
        storageDelete_ = Prepare("DELETE FROM storages WHERE storage = ?");
        storageInsert_ = Prepare("INSERT INTO storages VALUES (?, ?, ?, ?, ?, ?)");
        furnaceDelete_ = Prepare("DELETE FROM furnaces WHERE furnace = ?");
        furnaceInsert_ = Prepare("INSERT INTO furnaces VALUES (?, ?, ?, ?, ?, ?)");
        structureClear_ = Prepare("DELETE FROM structures");
        structureInsert_ = Prepare("INSERT INTO structures VALUES (?, ?, ?, ?, ?, ?, ?)");
    }
    ~RawSave() {
        for (sqlite3_stmt* s : all_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void Save(const WorldState& w) {
        Exec("BEGIN");
        for (const CharacterSnapshot& p : w.players) {
            Character(p.row);
            const std::vector<ItemSlot>* containers[] = {&p.inventory, &p.equipment, &p.hotbar};
            for (size_t c = 0; c < 3; ++c)
                Container(deletes_[c], inserts_[c], p.row.name, *containers[c]);
            Step(selection_, [&](sqlite3_stmt* s) {
                Text(s, 1, p.row.name);
                sqlite3_bind_int(s, 2, p.hotbarSelection);
            });
        }
        for (const OwnedSlots& s : w.storages)
            Container(storageDelete_, storageInsert_, s.owner, s.slots);
        for (const OwnedSlots& f : w.furnaces)
            Container(furnaceDelete_, furnaceInsert_, f.owner, f.slots);
        Step(structureClear_, [](sqlite3_stmt*) {});
        for (const Database::structures& r : w.structures)
            Step(structureInsert_, [&](sqlite3_stmt* s) {
                Text(s, 1, r.name);
                const float values[] = {r.x, r.y, r.z, r.xrotation, r.yrotation, r.zrotation};
                for (int i = 0; i < 6; ++i)
                    sqlite3_bind_double(s, 2 + i, values[i]);
            });
        Exec("COMMIT");
    }

  private:
    void Character(const Database::characters& r) {
        Step(character_, [&](sqlite3_stmt* s) {
            Text(s, 1, r.name);
            Text(s, 2, r.account);
            Text(s, 3, r.classname);
            const float pose[] = {r.x, r.y, r.z, r.yrotation};
            for (int i = 0; i < 4; ++i)
                sqlite3_bind_double(s, 4 + i, pose[i]);
            const int32_t vitals[] = {r.health, r.hydration, r.nutrition, r.temperature,
                                      r.endurance};
            for (int i = 0; i < 5; ++i)
                sqlite3_bind_int(s, 8 + i, vitals[i]);
            sqlite3_bind_int(s, 13, 1);
            sqlite3_bind_int64(s, 14, DateTime::UtcNow().ticks);
            sqlite3_bind_int(s, 15, 0);
        });
    }
    void Container(sqlite3_stmt* remove, sqlite3_stmt* insert, const std::string& owner,
                   const std::vector<ItemSlot>& slots) {
        Step(remove, [&](sqlite3_stmt* s) { Text(s, 1, owner); });
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].amount <= 0) continue;
            // The name lookup the mapper makes too: rows store definition names.
            const std::string& name = slots[i].item.data().name();
            Step(insert, [&](sqlite3_stmt* s) {
                Text(s, 1, owner);
                sqlite3_bind_int(s, 2, static_cast<int>(i));
                Text(s, 3, name);
                sqlite3_bind_int(s, 4, slots[i].amount);
                sqlite3_bind_int(s, 5, slots[i].item.ammo);
                sqlite3_bind_int(s, 6, slots[i].item.durability);
            });
        }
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
    sqlite3_stmt *character_ = nullptr, *selection_ = nullptr;
    sqlite3_stmt *storageDelete_ = nullptr, *storageInsert_ = nullptr;
    sqlite3_stmt *furnaceDelete_ = nullptr, *furnaceInsert_ = nullptr;
    sqlite3_stmt *structureClear_ = nullptr, *structureInsert_ = nullptr;
    std::vector<sqlite3_stmt*> deletes_, inserts_, all_;
};

// Both in turn each iteration, so they meet the same disk and cache.
void BM_PeriodicSaveRatio(benchmark::State& state) {
    Definitions definitions;
    Server mapper("mapper");
    Server schema("raw");
    std::filesystem::path file = schema.db->path();
    schema.db->Close();
    const WorldState world = MakeWorld();
    RawSave raw(file);
    Clock::duration mapperTime{}, rawTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        if (!mapper.Save(world)) state.SkipWithError("the save failed");
        auto middle = Clock::now();
        raw.Save(world);
        auto end = Clock::now();
        mapperTime += middle - start;
        rawTime += end - middle;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["mapper_ms"] = std::chrono::duration<double, std::milli>(mapperTime).count() / n;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(rawTime).count() / n;
    state.counters["raw_ratio"] = std::chrono::duration<double>(mapperTime).count() /
                                  std::chrono::duration<double>(rawTime).count();
}
BENCHMARK(BM_PeriodicSaveRatio)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace kestrow
