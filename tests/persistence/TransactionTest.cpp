/*
 * Makes one row of a group save fail through a trigger that refuses inserts for the owner 'Bad',
 * then compares the stored rows, the error lines and the transaction state with what they should
 * be. GroupSaves holds the saves as data: version 1 lays down rows and version 2 fails on top of
 * them. The file-only test walks that list with a new database for each case, while the
 * parameterised tests run on both stores. Where an earlier save is the yardstick, the fault must
 * go in after it, since it would refuse that save too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "ItemDefinitions.h"
#include "core/Extensions.h"
#include "items/TestSlots.h"
#include "persistence/RecordStore.h"
#include "persistence/RowWrites.h"

using namespace kestrow;

namespace {

// The x value doubles as the amount of Wood, so a new version shows in the inventory as well as in
// the character's own row: x = 4 goes with 4 Wood. The one hotbar slot is needed too, because the
// fault sits on character_hotbar and fires only when a row is inserted there.
CharacterSnapshot Character(const std::string& name, float x) {
    CharacterSnapshot s;
    s.row.name = name;
    s.row.account = "alice";
    s.row.x = x;
    s.inventory = {NamedSlot("Wood", static_cast<int32_t>(x))};
    s.hotbar = {NamedSlot("Berries", 1)};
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
    // The version must change the values written. If versions 1 and 2 stored the same rows, a
    // failed save that reached the file would look like one that was rolled back.
    std::function<bool(Database&, int version)> save;
    // A group whose members each stand alone: the rows of the others are written, and
    // the error line counts what was kept. Empty for a save that falls as one.
    std::string kept;
};

const std::vector<GroupSave>& GroupSaves() {
    static const std::vector<GroupSave> cases = {
        {"CharacterSaveMany", "CharacterSave Bad", "character_hotbar", "character",
         [](Database& db, int v) {
             // Bad stands in the middle, so there is a member to keep on each side of the fault.
             // Version 2 gives x values of 2, 4 and 6.
             return db.CharacterSaveMany({Character("Ann", 1.0f * v), Character("Bad", 2.0f * v),
                                          Character("Cid", 3.0f * v)},
                                         true);
         },
         "kept 2 of 3"},
        {"CharacterSave Bad", "CharacterSave Bad", "character_hotbar", "character",
         [](Database& db, int v) {
             return db.CharacterSave(Character("Bad", 2.0f * v), false, true);
         },
         ""},
        // Asked for no transaction with no group open: it takes one all the same.
        {"CharacterSave Bad", "CharacterSave Bad", "character_hotbar", "character",
         [](Database& db, int v) {
             return db.CharacterSave(Character("Bad", 2.0f * v), false, false);
         },
         ""},
        {"SaveStorages", "SaveStorage Bad", "storages", "storage",
         [](Database& db, int v) {
             // Crate starts with an empty slot, so its Berries sit at index 1 and the position of
             // a slot matters as well as its content.
             return db.SaveStorages({{"Chest", {NamedSlot("Wood", v), NamedSlot("Hatchet", 1)}},
                                     {"Bad", {NamedSlot("Wood", v)}},
                                     {"Crate", {{}, NamedSlot("Berries", v)}}});
         },
         "kept 2 of 3"},
        {"SaveFurnaces", "SaveFurnace Bad", "furnaces", "furnace",
         [](Database& db, int v) {
             // Here the failing object comes last, so the one that is kept was written before the
             // fault.
             return db.SaveFurnaces({{"Oven", {NamedSlot("Wood", v), {}, NamedSlot("Berries", 1)}},
                                     {"Bad", {NamedSlot("Wood", v), NamedSlot("Wood", 1), {}}}});
         },
         "kept 1 of 2"},
        {"SaveStructures", "SaveStructure Bad", "structures", "name",
         [](Database& db, int v) {
             std::vector<Database::structures> placed = {Structure("Wall", 1.0f * v),
                                                         Structure("Bad", 2.0f * v)};
             // Only version 2 has a Door, so the failing save also has a row that the first one
             // lacked. Wall comes before Bad and Door after it, and neither may stay when the save
             // falls as one.
             if (v == 2) placed.push_back(Structure("Door", 3));
             return db.SaveStructures(placed);
         },
         ""},
    };
    return cases;
}

class Transactions : public DatabaseFixture {
  protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the connection is used.
        if (IsSkipped()) return;
        ASSERT_TRUE(Connected().connected());
    }

    // Every row of every table, as text: two dumps differ when anything was written.
    std::string Dump(const std::string& name = "Database.sqlite") {
        // A connection of its own sees committed rows only, so the dump shows what really reached
        // the file and not what a transaction still holds.
        SQLite::Database file = Open(name);
        std::string dump;
        for (const char* table :
             {"accounts", "characters", "character_inventory", "character_equipment",
              "character_hotbar", "character_hotbar_selection", "storages", "furnaces",
              "structures"}) {
            // A fixed order is needed because the dumps are compared as plain text.
            SQLite::Statement rows(file, std::string("SELECT * FROM ") + table + " ORDER BY rowid");
            while (rows.executeStep()) {
                dump += table;
                // A row becomes its table name followed by a bar and the text of each column, such
                // as furnaces|Bad|0|Wood|1 and so on. RowsOf relies on this form.
                for (int i = 0; i < rows.getColumnCount(); ++i)
                    dump += "|" + rows.getColumn(i).getString();
                dump += "\n";
            }
        }
        return dump;
    }

    // The dump's rows whose first column (the owner, or a structure's name) is `owner`.
    static std::string RowsOf(const std::string& dump, const std::string& owner) {
        std::string rows;
        size_t start = 0;
        while (start < dump.size()) {
            size_t end = dump.find('\n', start);
            std::string line = dump.substr(start, end - start);
            size_t bar = line.find('|');
            // The closing bar is part of the comparison, so the owner "Bad" does not also match a
            // longer name such as "Badger".
            if (bar != std::string::npos &&
                line.compare(bar + 1, owner.size() + 1, owner + "|") == 0)
                rows += line + "\n";
            // Each row must end in a newline, as Dump writes it; that takes start to dump.size()
            // after the last row and ends the loop.
            start = end + 1;
        }
        return rows;
    }

    // Only inserts for 'Bad' are refused; updates, deletes and the rows of other owners go
    // through. The message is the same on both stores because the tests compare whole error lines.
    // The file name matters for SQLite only.
    void FailInsertsOf(const std::string& table, const std::string& ownerColumn,
                       const std::string& name = "Database.sqlite") {
        if (onServer()) {
            // The function outlives the trigger that ClearFault drops, so a second call has to
            // replace it. RETURN NEW lets the other rows in; a BEFORE trigger returning NULL would
            // drop them without an error.
            Run("CREATE OR REPLACE FUNCTION fault() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW." +
                ownerColumn +
                " = 'Bad' THEN RAISE EXCEPTION 'disk on fire'; END IF; RETURN NEW; END $$");
            Run("CREATE TRIGGER fault BEFORE INSERT ON " + table +
                " FOR EACH ROW EXECUTE FUNCTION fault()");
            return;
        }
        // ABORT undoes the failing statement alone and leaves the transaction open, so taking back
        // the object's earlier rows is left to the save under test.
        Open(name).exec("CREATE TRIGGER fault BEFORE INSERT ON " + table + " WHEN NEW." +
                        ownerColumn + " = 'Bad' BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
    }

    // PostgreSQL needs the table to name a trigger, SQLite does not. IF EXISTS lets a test call
    // this before any fault was set.
    void ClearFault(const std::string& table) {
        Run(onServer() ? "DROP TRIGGER IF EXISTS fault ON " + table
                       : std::string("DROP TRIGGER IF EXISTS fault"));
    }

    ItemDefinitions items;
};

// A file's own: several files, a lock held by another program.
class TransactionsOnFile : public Transactions {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stores, Transactions, EveryStore(), StoreName);

TEST_F(TransactionsOnFile, FailedSaveRollsBackOnlyItsOwnObjectLogsAndLeavesTheServerSaving) {
    int file = 0;
    for (const GroupSave& group : GroupSaves()) {
        SCOPED_TRACE(group.label);
        // The number keeps the files apart where two cases share a label, and neither rows nor the
        // trigger of one case can reach the next.
        std::string name = "group" + std::to_string(++file) + ".sqlite";
        Database& db = *world.CreateObject("Database")->AddComponent<Database>();
        db.databaseFile = name;
        db.Connect();
        ASSERT_TRUE(group.save(db, 1));
        std::string before = Dump(name);
        FailInsertsOf(group.table, group.ownerColumn, name);
        log.Clear();

        EXPECT_FALSE(group.save(db, 2));
        std::string after = Dump(name);
        // The failing step is logged first and the outcome of the group second; the comparison
        // below checks the order and that there is no third line.
        std::vector<std::string> errors{"Database: " + group.failingStep + " failed: disk on fire"};
        if (group.kept.empty()) {
            EXPECT_EQ(after, before) << "nothing of the failed save may reach the file";
            errors.push_back("Database: " + group.label + " rolled back");
        } else {
            EXPECT_EQ(RowsOf(after, "Bad"), RowsOf(before, "Bad"))
                << "the failing object keeps its last save";
            EXPECT_NE(after, before) << "the other objects are saved";
            errors.push_back("Database: " + group.label + " " + group.kept);
        }
        EXPECT_EQ(log.Texts(LogLevel::Error), errors);
        EXPECT_FALSE(db.store().inTransaction());

        Open(name).exec("DROP TRIGGER fault");
        // The same connection saves version 2 again, which works only if the failure left it
        // usable.
        EXPECT_TRUE(group.save(db, 2)) << "the transaction must not have stayed open";
        EXPECT_NE(RowsOf(Dump(name), "Bad"), RowsOf(before, "Bad"));
    }
}

TEST_P(Transactions, MembersAfterTheFaultAreStillWritten) {
    std::vector<std::string> written;
    auto after = [&](const CharacterSnapshot& s) { written.push_back(s.row.name); };
    // Set on empty tables, so Bad has no earlier save to fall back on and must end with no rows at
    // all.
    FailInsertsOf("character_hotbar", "character");

    EXPECT_FALSE(db->CharacterSaveMany(
        {Character("Ann", 1), Character("Bad", 2), Character("Cid", 3)}, true, after));
    EXPECT_EQ(written, (std::vector<std::string>{"Ann", "Cid"}));
    EXPECT_EQ(Count("SELECT count(*) FROM characters"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM characters WHERE name = 'Bad'"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM character_inventory WHERE character = 'Bad'"), 0)
        << "the character's rows go back together with its row";
}

// An operator's tool holding the file's write lock: the save fails at once instead of
// stalling the frame, and the next periodic save writes everything.
TEST_F(TransactionsOnFile, AnotherWriterHoldingTheFileFailsTheSaveWithoutWaiting) {
    {
        SQLite::Database tool = Open();
        // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
        // leave the file free.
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

// A large group goes several members to a savepoint: wherever the failing member sits in
// its batch (first, inside, last of the group), the lines and the kept rows are those of
// one savepoint per member.
TEST_P(Transactions, FailureInsideABatchOfMembersKeepsEveryOtherMemberAndLogsOnce) {
    // Two full batches and a short one of ten, so the end of the group is not the end of a full
    // batch.
    const size_t count = RowWrites::kBatch * 2 + 10;
    // The positions are the first of the group, the first of the second batch, one inside that
    // batch, and the last of the short batch. If kBatch were 100, they would be 0, 100, 107 and
    // 209 of 210.
    for (size_t bad : {size_t{0}, RowWrites::kBatch, RowWrites::kBatch + 7, count - 1}) {
        SCOPED_TRACE("the failing member is number " + std::to_string(bad));
        // The fault of the pass before must go first, or the save that lays down Bad's rows would
        // fail.
        ClearFault("character_hotbar");
        for (const char* table : {"characters", "character_inventory", "character_hotbar",
                                  "character_hotbar_selection"})
            Run(std::string("DELETE FROM ") + table);
        std::vector<CharacterSnapshot> group;
        for (size_t i = 0; i < count; ++i)
            group.push_back(Character(i == bad ? "Bad" : "P" + std::to_string(i), 1));
        ASSERT_TRUE(db->CharacterSaveMany(group, true));
        FailInsertsOf("character_hotbar", "character");
        // Only x changes, so each member still has one inventory row and the count below shows
        // doubled or lost rows.
        for (CharacterSnapshot& s : group)
            s.row.x = 2;
        log.Clear();

        EXPECT_FALSE(db->CharacterSaveMany(group, true));
        EXPECT_EQ(log.Texts(LogLevel::Error),
                  (std::vector<std::string>{"Database: CharacterSave Bad failed: disk on fire",
                                            "Database: CharacterSaveMany kept " +
                                                std::to_string(count - 1) + " of " +
                                                std::to_string(count)}));
        EXPECT_EQ(Count("SELECT count(*) FROM characters WHERE x = 2"),
                  static_cast<int64_t>(count - 1));
        EXPECT_EQ(Count("SELECT count(*) FROM characters WHERE name = 'Bad' AND x = 1"), 1)
            << "the failing member keeps its last save";
        EXPECT_EQ(Count("SELECT count(*) FROM character_inventory"), static_cast<int64_t>(count))
            << "no member's rows are doubled or lost by the batch going back";
        EXPECT_EQ(Count("SELECT count(*) FROM character_hotbar WHERE character = 'Bad'"), 1);
        EXPECT_FALSE(db->store().inTransaction());
    }
}
