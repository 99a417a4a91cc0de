/*
 * Gives each side of a PostgreSQL save comparison its own schema, and writes the raw side's rows.
 * A BenchSchema comes first: its constructor creates the schema, and its URLs carry the name as
 * search_path, so unqualified table names resolve there. A Database connected through
 * databaseUrl() then makes the tables, and after that RawPostgresSave can prepare its statements
 * on url(). The BenchSchema has to outlive its users, since its destructor drops the tables too.
 */
#pragma once
// The save benchmarks on a PostgreSQL server: the server's URL from
// KESTROW_BENCH_POSTGRES (scripts/test-postgres starts a throwaway one), a schema of
// its own for each side, and the hand-written baseline: libpqxx's prepared statements
// doing the writes of Database::CharacterSaveMany in one transaction.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pqxx/pqxx>

#include "persistence/CharacterSnapshot.h"
#include "persistence/DatabaseUrl.h"

namespace kestrow::bench {

inline std::string BenchPostgres() {
    const char* url = std::getenv("KESTROW_BENCH_POSTGRES");
    // Unset gives an empty string, which BM_SaveManyRatioPostgres checks before it builds a
    // BenchSchema.
    return url ? url : "";
}

// A schema on the bench server, dropped at the end.
class BenchSchema {
  public:
    explicit BenchSchema(const std::string& name)
        : name_("bench_" + name + "_" + std::to_string(getpid())) {
        pqxx::connection admin(BenchPostgres());
        // Clears a schema left under the same name by a process that had this pid and never
        // reached the destructor. The name is spliced in unquoted, so it must be a plain
        // identifier: "raw" in process 4711 becomes bench_raw_4711.
        pqxx::nontransaction(admin).exec("DROP SCHEMA IF EXISTS " + name_ +
                                         " CASCADE; CREATE "
                                         "SCHEMA " +
                                         name_);
    }
    ~BenchSchema() {
        pqxx::connection admin(BenchPostgres());
        pqxx::nontransaction(admin).exec("DROP SCHEMA " + name_ + " CASCADE");
    }
    std::string url() const {
        const std::string server = BenchPostgres();
        // A server URL without a query gets "?options=...", one that already has a "?" gets
        // "&options=...". The "=" inside the value is written %3D because a bare one would be read
        // as a second key/value separator.
        return server + (server.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + name_;
    }
    DatabaseUrl databaseUrl() const {
        std::string ignored;
        return *DatabaseUrl::Parse(url(), ignored);
    }

  private:
    std::string name_;
};

class RawPostgresSave {
  public:
    // The tables must exist (a Database connected to the schema once).
    explicit RawPostgresSave(const std::string& url) : connection_(url) {
        // Needs a unique constraint on name: a second save of a character updates its row in
        // place. The parameters follow the column list, so Save must pass its fifteen values in
        // that order.
        connection_.prepare(
            "character",
            "INSERT INTO characters (name, account, classname, x, y, z, yrotation, health, "
            "hydration, nutrition, temperature, endurance, online, lastsaved, deleted) VALUES ($1, "
            "$2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15) ON CONFLICT (name) DO "
            "UPDATE SET account = EXCLUDED.account, classname = EXCLUDED.classname, x = "
            "EXCLUDED.x, y = EXCLUDED.y, z = EXCLUDED.z, yrotation = EXCLUDED.yrotation, health = "
            "EXCLUDED.health, hydration = EXCLUDED.hydration, nutrition = EXCLUDED.nutrition, "
            "temperature = EXCLUDED.temperature, endurance = EXCLUDED.endurance, online = "
            "EXCLUDED.online, lastsaved = EXCLUDED.lastsaved, deleted = EXCLUDED.deleted");
        for (const char* table : kTables) {
            const std::string t = table;
            // Save rebuilds these statement names from kTables, for example
            // "delete_character_hotbar", so both places must form them alike.
            connection_.prepare("delete_" + t, "DELETE FROM " + t + " WHERE character = $1");
            connection_.prepare("insert_" + t, "INSERT INTO " + t +
                                                   " (character, slot, name, amount, ammo, "
                                                   "durability) VALUES ($1, $2, $3, $4, $5, $6)");
        }
        connection_.prepare("selection",
                            "INSERT INTO character_hotbar_selection (character, selection) VALUES "
                            "($1, $2) ON CONFLICT (character) DO UPDATE SET selection = "
                            "EXCLUDED.selection");
    }

    // `names` is one flat list in the order of players, then inventory, equipment and hotbar. With
    // 40 slots a player, the second player starts at names[40]. It must not be empty when there
    // are slots, because the index is taken modulo its size.
    void Save(const std::vector<CharacterSnapshot>& players,
              const std::vector<std::string>& names) {
        // An exception before commit() destroys `work` uncommitted, which rolls back the whole
        // batch.
        pqxx::work work(connection_);
        size_t n = 0;
        for (const CharacterSnapshot& p : players) {
            const auto& r = p.row;
            work.exec_prepared("character", r.name, r.account, r.classname, double(r.x),
                               double(r.y), double(r.z), double(r.yrotation), r.health, r.hydration,
                               r.nutrition, r.temperature, r.endurance, 1, DateTime::UtcNow().ticks,
                               0);
            // Same order as kTables, as index c picks both the container and its table.
            const std::vector<ItemSlot>* containers[] = {&p.inventory, &p.equipment, &p.hotbar};
            for (size_t c = 0; c < 3; ++c) {
                const std::string t = kTables[c];
                // Old rows go first, so a container that shrank leaves no stale slots and the
                // inserts meet no earlier ones.
                work.exec_prepared("delete_" + t, r.name);
                for (size_t i = 0; i < containers[c]->size(); ++i) {
                    const ItemSlot& slot = (*containers[c])[i];
                    work.exec_prepared("insert_" + t, r.name, static_cast<int>(i),
                                       names[n++ % names.size()], slot.amount, slot.item.ammo,
                                       slot.item.durability);
                }
            }
            work.exec_prepared("selection", r.name, p.hotbarSelection);
        }
        work.commit();
    }

  private:
    static constexpr const char* kTables[] = {"character_inventory", "character_equipment",
                                              "character_hotbar"};
    pqxx::connection connection_;
};

}  // namespace kestrow::bench
