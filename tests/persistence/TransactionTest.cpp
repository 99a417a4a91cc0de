#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "ItemDefinitions.h"
#include "core/Extensions.h"
#include "persistence/RecordStore.h"

using namespace kestrow;

namespace {

ItemSlot Slot(const char* name, int32_t amount) {
    return ItemSlot{Item(Extensions::GetStableHashCode(name), 0, 0), amount};
}

CharacterSnapshot Character(const std::string& name, float x) {
    CharacterSnapshot s;
    s.row.name = name;
    s.row.account = "alice";
    s.row.x = x;
    s.inventory = {Slot("Wood", static_cast<int32_t>(x))};
    s.hotbar = {Slot("Berries", 1)};
    return s;
}

Database::structures Structure(const std::string& name, float x) {
    Database::structures s;
    s.name = name;
    s.x = x;
    return s;
}

// One group save: written once as `version` 1, then failed as version 2.
struct GroupSave {
    std::string label;        // the transaction that rolls back
    std::string failingStep;  // the member whose write hits the fault
    std::string table;        // where the fault sits
    std::string ownerColumn;
    std::function<bool(Database&, int version)> save;
};

const std::vector<GroupSave>& GroupSaves() {
    static const std::vector<GroupSave> cases = {
        {"CharacterSaveMany", "CharacterSave Bad", "character_hotbar", "character",
         [](Database& db, int v) {
             return db.CharacterSaveMany({Character("Ann", 1.0f * v), Character("Bad", 2.0f * v),
                                          Character("Cid", 3.0f * v)},
                                         true);
         }},
        {"CharacterSave Bad", "CharacterSave Bad", "character_hotbar", "character",
         [](Database& db, int v) {
             return db.CharacterSave(Character("Bad", 2.0f * v), false, true);
         }},
        // Asked for no transaction with no group open: it takes one all the same.
        {"CharacterSave Bad", "CharacterSave Bad", "character_hotbar", "character",
         [](Database& db, int v) {
             return db.CharacterSave(Character("Bad", 2.0f * v), false, false);
         }},
        {"SaveStorages", "SaveStorage Bad", "storages", "storage",
         [](Database& db, int v) {
             return db.SaveStorages({{"Chest", {Slot("Wood", v), Slot("Hatchet", 1)}},
                                     {"Bad", {Slot("Wood", v)}},
                                     {"Crate", {{}, Slot("Berries", v)}}});
         }},
        {"SaveFurnaces", "SaveFurnace Bad", "furnaces", "furnace",
         [](Database& db, int v) {
             return db.SaveFurnaces({{"Oven", {Slot("Wood", v), {}, Slot("Berries", 1)}},
                                     {"Bad", {Slot("Wood", v), Slot("Wood", 1), {}}}});
         }},
        {"SaveStructures", "SaveStructure Bad", "structures", "name",
         [](Database& db, int v) {
             std::vector<Database::structures> placed = {Structure("Wall", 1.0f * v),
                                                         Structure("Bad", 2.0f * v)};
             if (v == 2) placed.push_back(Structure("Door", 3));
             return db.SaveStructures(placed);
         }},
    };
    return cases;
}

class Transactions : public DatabaseFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(Connected().connected()); }

    // Every row of every table, as text: two dumps differ when anything was written.
    std::string Dump(const std::string& name = "Database.sqlite") {
        SQLite::Database file = Open(name);
        std::string dump;
        for (const char* table :
             {"accounts", "characters", "character_inventory", "character_equipment",
              "character_hotbar", "character_hotbar_selection", "storages", "furnaces",
              "structures"}) {
            SQLite::Statement rows(file, std::string("SELECT * FROM ") + table + " ORDER BY rowid");
            while (rows.executeStep()) {
                dump += table;
                for (int i = 0; i < rows.getColumnCount(); ++i)
                    dump += "|" + rows.getColumn(i).getString();
                dump += "\n";
            }
        }
        return dump;
    }

    void FailInsertsOf(const std::string& table, const std::string& ownerColumn,
                       const std::string& name = "Database.sqlite") {
        Open(name).exec("CREATE TRIGGER fault BEFORE INSERT ON " + table + " WHEN NEW." +
                        ownerColumn + " = 'Bad' BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
    }

    ItemDefinitions items;
};

}  // namespace

TEST_F(Transactions, FailedGroupSaveRollsBackEverythingLogsAndLeavesTheServerSaving) {
    int file = 0;
    for (const GroupSave& group : GroupSaves()) {
        SCOPED_TRACE(group.label);
        std::string name = "group" + std::to_string(++file) + ".sqlite";
        Database& db = *world.CreateObject("Database")->AddComponent<Database>();
        db.databaseFile = name;
        db.Connect();
        ASSERT_TRUE(group.save(db, 1));
        std::string before = Dump(name);
        FailInsertsOf(group.table, group.ownerColumn, name);
        log.Clear();

        EXPECT_FALSE(group.save(db, 2));
        EXPECT_EQ(Dump(name), before) << "nothing of the failed save may reach the file";
        EXPECT_EQ(
            log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Database: " + group.failingStep + " failed: disk on fire",
                                      "Database: " + group.label + " rolled back"}));
        EXPECT_FALSE(db.store().inTransaction());

        Open(name).exec("DROP TRIGGER fault");
        EXPECT_TRUE(group.save(db, 2)) << "the transaction must not have stayed open";
        EXPECT_NE(Dump(name), before);
    }
}

TEST_F(Transactions, MembersAfterTheFaultAreNotWrittenEither) {
    std::vector<std::string> written;
    auto after = [&](const CharacterSnapshot& s) { written.push_back(s.row.name); };
    FailInsertsOf("character_hotbar", "character");

    EXPECT_FALSE(db->CharacterSaveMany(
        {Character("Ann", 1), Character("Bad", 2), Character("Cid", 3)}, true, after));
    EXPECT_EQ(written, std::vector<std::string>{"Ann"});
    EXPECT_EQ(Count("SELECT count(*) FROM characters"), 0);
}

// An operator's tool holding the file's write lock: the save fails at once instead of
// stalling the frame, and the next periodic save writes everything.
TEST_F(Transactions, AnotherWriterHoldingTheFileFailsTheSaveWithoutWaiting) {
    {
        SQLite::Database tool = Open();
        tool.exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(db->CharacterSaveMany({Character("Ann", 1)}, true));
        tool.exec("ROLLBACK");
    }
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Database: CharacterSave Ann failed: database is locked",
                                        "Database: CharacterSaveMany rolled back"}));
    EXPECT_TRUE(db->CharacterSaveMany({Character("Ann", 1)}, true));
    EXPECT_EQ(Count("SELECT count(*) FROM characters"), 1);
}
