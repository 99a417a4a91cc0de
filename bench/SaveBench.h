/*
 * Provides the data a save benchmark writes and the places it writes to. SaveDefinitions registers
 * the items whose hashes FilledSlots puts in slots, so it must be alive when slot names are looked
 * up. SaveServer gives the mapper side a Database, and can also make the tables of a file that
 * RawStatements opens afterwards. RawStatements only writes single rows; the derived class puts
 * them in order and wraps them in a transaction.
 */
#pragma once
// What the save benchmarks share: item definitions of their own (so they do not
// depend on the shipped content), filled slots, a server world with a connected
// Database, and the base of the hand-written baseline: an SQLite file with the
// server's settings and the prepared statements that write a character's row and
// its slot rows.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Extensions.h"
#include "items/ItemRegistry.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"

namespace kestrow::bench {

// Read by both SaveDefinitions and FilledSlots, so every generated slot has a definition.
// FilledSlots takes its index modulo 6, the length of this list.
inline const char* const kSaveItems[] = {"Wood", "Stone", "Hatchet", "Rifle", "Berries", "Bandage"};

// An empty folder of this process under the temp folder; `prefix` says whose.
inline std::filesystem::path SaveFolder(const std::string& prefix, const std::string& name) {
    auto path =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()) + "-" + name);
    // A second call with the same prefix and name in one process empties the first caller's
    // folder, so names must differ among folders in use together.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

class SaveDefinitions {
  public:
    explicit SaveDefinitions(const std::string& prefix)
        : folder_(SaveFolder(prefix, "items")), registry_(folder_) {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before Build() runs.
        for (const char* name : kSaveItems)
            std::ofstream(folder_ / (std::string(name) + ".json"))
                << R"({"kind": "ScriptableItem", "maxStack": 50, "maxDurability": 1000})";
        registry_.Build();
        scope_ = std::make_unique<ItemRegistry::Scope>(registry_);
    }
    ~SaveDefinitions() {
        // Undoes the constructor in reverse: the scope ends before the files behind the registry
        // go.
        scope_.reset();
        std::filesystem::remove_all(folder_);
    }

  private:
    // Declared before registry_, which is constructed from it.
    std::filesystem::path folder_;
    ItemRegistry registry_;
    // A pointer, so that the scope can be made after Build() and not in the initialiser list.
    std::unique_ptr<ItemRegistry::Scope> scope_;
};

inline std::vector<ItemSlot> FilledSlots(int count, int seed) {
    std::vector<ItemSlot> slots;
    for (int i = 0; i < count; ++i) {
        const char* name = kSaveItems[(seed + i) % 6];
        // With seed 1, slot 25 is item 26 % 6 = 2, a Hatchet, with 25 % 3 = 1, 100 + 25 = 125 and
        // an amount of 1 + 5 = 6. Amounts run from 1 to 20, within the maxStack of 50.
        slots.push_back({Item(Extensions::GetStableHashCode(name), i % 3, 100 + i), 1 + i % 20});
    }
    return slots;
}

// A server world with a connected Database on a file of its own, or on `store`.
struct SaveServer {
    SaveServer(const std::string& prefix, const std::string& name, const DatabaseUrl& store = {})
        : folder(SaveFolder(prefix, name)),
          world(WorldOptions{.name = name, .dataFolder = folder}) {
        // The store is chosen before Connect(), which opens it.
        Database::UseStore(world, store);
        db = world.CreateObject("Database")->AddComponent<Database>();
        db->Connect();
    }
    ~SaveServer() {
        // The world shuts down before its data folder is deleted from under it.
        world.Shutdown();
        std::filesystem::remove_all(folder);
    }
    // Must stay above world, whose options read it during construction.
    std::filesystem::path folder;
    World world;
    Database* db = nullptr;
};

// The hand-written baseline's base: the file opened with the server's settings,
// the character statements prepared, and the writes of one row each.
class RawStatements {
  public:
    // The file must already hold the tables, since SQLite cannot prepare a statement on a missing
    // one.
    explicit RawStatements(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        Exec("PRAGMA journal_mode=WAL");
        // WAL mode is stored in the file, but synchronous holds for one connection only, so it is
        // set at each open.
        Exec("PRAGMA synchronous=FULL");
        character_ = Prepare(
            "INSERT OR REPLACE INTO characters (name, account, classname, x, y, z, yrotation, "
            "health, hydration, nutrition, temperature, endurance, online, lastsaved, deleted) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const char* table :
             {"character_inventory", "character_equipment", "character_hotbar"}) {
            std::string t = table;
            // deletes_ and inserts_ grow together, so one index means the same table in both.
            deletes_.push_back(Prepare("DELETE FROM " + t + " WHERE character = ?"));
            inserts_.push_back(Prepare("INSERT INTO " + t +
                                       " (character, slot, name, amount, ammo, durability) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"));
        }
        selection_ = Prepare(
            "INSERT OR REPLACE INTO character_hotbar_selection (character, selection) VALUES (?, "
            "?)");
    }
    ~RawStatements() {
        // Every statement is finalized first, because sqlite3_close refuses a connection that
        // still has some.
        for (sqlite3_stmt* s : all_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same handle twice.
    RawStatements(const RawStatements&) = delete;
    RawStatements& operator=(const RawStatements&) = delete;

  protected:
    void WriteCharacter(const Database::characters& r) {
        Step(character_, [&](sqlite3_stmt* s) {
            Text(s, 1, r.name);
            Text(s, 2, r.account);
            Text(s, 3, r.classname);
            const float pose[] = {r.x, r.y, r.z, r.yrotation};
            // SQLite numbers parameters from 1: the texts take 1 to 3, the pose 4 to 7, the vitals
            // 8 to 12 and the last three columns 13 to 15.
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
    void WriteSelection(const std::string& character, int selection) {
        Step(selection_, [&](sqlite3_stmt* s) {
            Text(s, 1, character);
            sqlite3_bind_int(s, 2, selection);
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
        // One step is enough as these statements return no rows. The reset allows the next bind,
        // but it keeps the old values, so `bind` should set every parameter.
        bind(s);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    static void Text(sqlite3_stmt* s, int i, const std::string& v) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so `v` must live until Step
        // has run the statement.
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        all_.push_back(s);
        return s;
    }
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // Per character table: inventory, equipment, hotbar.
    std::vector<sqlite3_stmt*> deletes_, inserts_;

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt *character_ = nullptr, *selection_ = nullptr;
    // Holds every prepared statement for the destructor; the other members only refer to them.
    std::vector<sqlite3_stmt*> all_;
};

}  // namespace kestrow::bench
