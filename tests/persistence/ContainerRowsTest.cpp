/*
 * Checks how slots travel between the container tables and vectors of ItemSlot, mostly with rows
 * that a save would not write. Tests put raw rows in through a second SQLite connection, load them
 * through the Database, and compare the slots and the logged lines. A row that can't be restored
 * costs only itself, a failed query gives no container at all, and the next save writes just what
 * was loaded. Characters' containers warn about rows they skip, storages and furnaces stay silent.
 * The last two tests cover the table of item names that saves use to turn an item's hash into its
 * name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "ItemDefinitions.h"
#include "core/Extensions.h"
#include "items/DefinitionFolder.h"
#include "items/ItemRegistry.h"
#include "items/TestSlots.h"
#include "persistence/ItemNames.h"

using namespace kestrow;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// The same wording serves slots that are too high and negative ones, so slot -1 is also reported
// as bigger than the size.
std::string SkippedSlot(const std::string& operation, int slot, int size) {
    return operation + ": skipped slot " + std::to_string(slot) + " for Bob because it's bigger " +
           "than size " + std::to_string(size);
}

std::string SkippedItem(const std::string& operation, const std::string& item) {
    return operation + ": skipped item " + item + " for Bob because it doesn't exist anymore. " +
           "If it wasn't removed intentionally then make sure it's in the Resources folder.";
}

// Works on the SQLite file alone. SQLite lets a column hold a value of another type, which the
// tests with wrongly typed rows rely on.
class ContainerRows : public DatabaseFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(Connected().connected()); }

    // Rows as a hand-edited or older file may hold them.
    void Rows(const std::string& table, const std::vector<std::string>& values) {
        // A connection of its own that closes when the function returns. Each insert commits by
        // itself, so db sees the rows at its next query.
        SQLite::Database file = Open();
        for (const std::string& v : values)
            file.exec("INSERT INTO " + table + " VALUES (" + v + ")");
    }
    // Rows of a world object's table, under the fixture's world.
    void WorldRows(const std::string& table, const std::vector<std::string>& values) {
        std::vector<std::string> ofWorld;
        // Puts the world's name in front as the first column, so callers write the values from the
        // object's name onwards.
        for (const std::string& v : values)
            ofWorld.push_back("'" + db->currentWorld() + "', " + v);
        Rows(table, ofWorld);
    }

    ItemDefinitions items;
};

using Load = std::function<std::optional<std::vector<ItemSlot>>(Database&, int32_t)>;

// One of a character's containers: its table, the operation name that its log lines begin with,
// and the call that loads it for Bob. One test body can then run over all of them.
struct CharacterContainer {
    std::string table;
    std::string operation;
    Load load;
};

const std::vector<CharacterContainer>& CharacterContainers() {
    static const std::vector<CharacterContainer> containers = {
        {"character_inventory", "LoadInventory",
         [](Database& db, int32_t size) { return db.LoadInventory("Bob", size); }},
        {"character_equipment", "LoadEquipment",
         [](Database& db, int32_t size) { return db.LoadEquipment("Bob", size); }},
        {"character_hotbar", "LoadHotbar",
         [](Database& db, int32_t size) { return db.LoadHotbar("Bob", size); }},
    };
    return containers;
}

}  // namespace

TEST_F(ContainerRows, CharacterContainersSkipRowsTheyCannotRestoreWithTheirWarnings) {
    for (const CharacterContainer& c : CharacterContainers()) {
        SCOPED_TRACE(c.table);
        // One good row, then one for each reason to skip: slot 12 beyond size 10, a negative slot,
        // and an item without a definition. Eve's row belongs to another character and must cause
        // neither a slot nor a warning.
        Rows(c.table, {"'Bob', 3, 'Hatchet', 1, 0, 40", "'Bob', 12, 'Wood', 5, 0, 0",
                       "'Bob', -1, 'Wood', 5, 0, 0", "'Bob', 4, 'Moonstone', 1, 0, 0",
                       "'Eve', 5, 'Wood', 9, 0, 0"});
        // Drops the lines of the previous container, since the warnings below are compared as a
        // complete set.
        log.Clear();

        std::optional<std::vector<ItemSlot>> slots = c.load(*db, 10);
        ASSERT_TRUE(slots);
        std::vector<ItemSlot> expected(10);
        expected[3] = NamedSlot("Hatchet", 1, 0, 40);
        EXPECT_EQ(*slots, expected);
        EXPECT_THAT(
            log.Texts(LogLevel::Warning),
            UnorderedElementsAre(SkippedSlot(c.operation, 12, 10), SkippedSlot(c.operation, -1, 10),
                                 SkippedItem(c.operation, "Moonstone")));
    }
}

TEST_F(ContainerRows, RestoredItemKeepsAmmoAndAmountButNotDurabilityAboveItsMaximum) {
    // Durability 250 is cut to the Hatchet's maximum of 100, while 99 stays. The 25 Berries are
    // kept although a stack holds 10: the limit is not applied on loading, so a player loses no
    // items to it.
    Rows("character_inventory", {"'Bob', 0, 'Hatchet', 1, 0, 250",  // maximum 100
                                 "'Bob', 1, 'Hatchet', 1, 0, 99", "'Bob', 2, 'Rifle', 1, 7, 500",
                                 "'Bob', 3, 'Berries', 25, 0, 0"});  // stack limit 10
    EXPECT_THAT(*db->LoadInventory("Bob", 4),
                ElementsAre(NamedSlot("Hatchet", 1, 0, 100), NamedSlot("Hatchet", 1, 0, 99),
                            NamedSlot("Rifle", 1, 7, 500), NamedSlot("Berries", 25)));
}

TEST_F(ContainerRows, LaterRowForTheSameSlotWins) {
    // The table accepts two rows for one slot. Both are read in turn and the second overwrites the
    // first.
    Rows("character_hotbar", {"'Bob', 1, 'Wood', 5, 0, 0", "'Bob', 1, 'Berries', 2, 0, 0"});
    EXPECT_EQ((*db->LoadHotbar("Bob", 2))[1], NamedSlot("Berries", 2));
}

TEST_F(ContainerRows, NextSaveDropsTheRowsThatWereSkipped) {
    Rows("character_inventory", {"'Bob', 3, 'Wood', 5, 0, 0", "'Bob', 12, 'Wood', 5, 0, 0",
                                 "'Bob', 4, 'Moonstone', 1, 0, 0"});
    CharacterSnapshot bob;
    bob.row.name = "Bob";
    // The loaded vector holds only the Wood at slot 3. Saving it rewrites the container, so the
    // rows for slot 12 and the Moonstone disappear.
    bob.inventory = *db->LoadInventory("Bob", 10);
    ASSERT_TRUE(db->CharacterSave(bob, false, true));
    EXPECT_EQ(Count("SELECT count(*) FROM character_inventory"), 1);
    EXPECT_EQ(Count("SELECT slot FROM character_inventory"), 3);
}

TEST_F(ContainerRows, RowWithAValueOfTheWrongTypeIsSkippedWithAWarning) {
    // The first four rows each break one column: text, a fraction, a number above 2147483647, and
    // a blob as the name. None is converted or cut to fit; the row is skipped and reading goes on
    // to the good one at slot 4.
    Rows("character_inventory", {"'Bob', 0, 'Wood', 'lots', 0, 0", "'Bob', 1, 'Wood', 2.5, 0, 0",
                                 "'Bob', 2, 'Wood', 5000000000, 0, 0", "'Bob', 3, X'00', 1, 0, 0",
                                 "'Bob', 4, 'Wood', 4, 0, 0"});
    log.Clear();
    std::vector<ItemSlot> expected(5);
    expected[4] = NamedSlot("Wood", 4);
    EXPECT_EQ(db->LoadInventory("Bob", 5), expected);
    const std::string row = "Database: skipped a row of character_inventory: column ";
    EXPECT_THAT(
        log.Texts(LogLevel::Warning),
        ElementsAre(row + "amount (integer) holds text", row + "amount (integer) holds a float",
                    row + "amount (integer) holds an integer beyond 32 bits",
                    row + "name (varchar) holds a blob"));
}

TEST_F(ContainerRows, CharacterRowWithAValueOfTheWrongTypeIsNotLoaded) {
    Rows("characters", {"'Bob', 'alice', 'Warrior', 'far', 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0",
                        "'Eve', 'alice', 'Warrior', 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 'yesterday', 0"});
    // A character's row is taken whole or not at all: one bad column, x for Bob and lastsaved for
    // Eve, makes the character unavailable, where a container would lose a single slot.
    EXPECT_FALSE(db->CharacterRow("Bob"));
    EXPECT_FALSE(db->CharacterRow("Eve"));
    EXPECT_THAT(
        log.Texts(LogLevel::Warning),
        ElementsAre("Database: skipped a row of characters: column x (float) holds text",
                    "Database: skipped a row of characters: column lastsaved (bigint) holds text"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ContainerRows, FailingQueryGivesNoSlotsRatherThanAnEmptyContainer) {
    Open().exec("DROP TABLE character_equipment");
    // No value means the load failed, while six empty slots would mean nothing is worn. A caller
    // that mixed them up could save the empty container over the real rows.
    EXPECT_FALSE(db->LoadEquipment("Bob", 6).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Database: LoadEquipment failed: no such table: character_equipment"));
}

TEST_F(ContainerRows, HotbarSelectionIsLeftAloneWithoutARow) {
    // Without a row the result is empty and not 0, so a caller can tell "nothing stored" from
    // "first slot selected".
    EXPECT_EQ(db->LoadHotbarSelection("Bob"), std::nullopt);
    CharacterSnapshot bob;
    bob.row.name = "Bob";
    bob.hotbarSelection = 4;
    ASSERT_TRUE(db->CharacterSave(bob, false, true));
    EXPECT_EQ(db->LoadHotbarSelection("Bob"), 4);
}

TEST_F(ContainerRows, StorageSkipsBadRowsSilentlyAndSavesOnlyFilledSlots) {
    // Only the Wood at slot 1 fits. Slot 9 is beyond size 4, Moonstone has no definition, and the
    // Crate is another storage.
    WorldRows("world_storages",
              {"'Chest', 1, 'Wood', 30, 0, 0", "'Chest', 9, 'Wood', 5, 0, 0",
               "'Chest', 2, 'Moonstone', 1, 0, 0", "'Crate', 0, 'Wood', 1, 0, 0"});
    log.Clear();
    std::optional<std::vector<ItemSlot>> chest = db->LoadStorage("Chest", 4);
    ASSERT_TRUE(chest);
    EXPECT_EQ(*chest, (std::vector<ItemSlot>{{}, NamedSlot("Wood", 30), {}, {}}));
    EXPECT_EQ(log.Lines().size(), 0u);

    // Replaces all rows of this Chest, the two unusable ones included, so two remain for its two
    // filled slots. The Crate's row must survive, as the save covers one storage at a time.
    ASSERT_TRUE(db->SaveStorage(
        {"Chest", {NamedSlot("Hatchet", 1, 0, 50), {}, NamedSlot("Wood", 2)}}, true));
    EXPECT_EQ(Count("SELECT count(*) FROM world_storages WHERE storage = 'Chest'"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM world_storages WHERE storage = 'Crate'"), 1);
    EXPECT_EQ(db->LoadStorage("Chest", 3),
              (std::vector<ItemSlot>{NamedSlot("Hatchet", 1, 0, 50), {}, NamedSlot("Wood", 2)}));
}

TEST_F(ContainerRows, FurnaceStoresItsThreeSlotsAndIgnoresOtherSlotNumbers) {
    ASSERT_TRUE(
        db->SaveFurnace({"Oven", {NamedSlot("Berries", 3), {}, NamedSlot("Wood", 1)}}, true));
    EXPECT_EQ(Count("SELECT count(*) FROM world_furnaces"), 2);
    // Slot 5 doesn't exist in a furnace, and the Moonstone aims at the empty middle slot, which
    // must stay empty.
    WorldRows("world_furnaces", {"'Oven', 5, 'Wood', 9, 0, 0", "'Oven', 1, 'Moonstone', 1, 0, 0"});
    log.Clear();

    std::optional<Database::FurnaceSlots> oven = db->LoadFurnace("Oven");
    ASSERT_TRUE(oven);
    EXPECT_EQ((*oven)[0], NamedSlot("Berries", 3));
    // An empty furnace slot comes back as no value, not as an ItemSlot with amount 0.
    EXPECT_EQ((*oven)[1], std::nullopt);
    EXPECT_EQ((*oven)[2], NamedSlot("Wood", 1));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ContainerRows, StructuresTableHoldsExactlyTheStructuresOfTheLastSave) {
    auto structure = [](const char* name, float x, float yaw) {
        Database::structures s;
        s.name = name;
        s.x = x;
        s.y = 1;
        s.z = -4;
        s.yrotation = yaw;
        return s;
    };
    // Two walls share a name, so structures can't be keyed by it, and each save has to replace the
    // whole table instead of updating single rows.
    ASSERT_TRUE(db->SaveStructures(
        {structure("Wall", 1, 0), structure("Wall", 2, 90), structure("Door", 3, 180)}));
    EXPECT_EQ(Count("SELECT count(*) FROM world_structures"), 3);
    ASSERT_TRUE(db->SaveStructures({structure("Wall", 1, 0), structure("Door", 3, 180)}));

    std::optional<std::vector<Database::structures>> rows = db->LoadStructures();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // Rows come back in the order they were saved, which puts the Door second once one Wall has
    // gone.
    EXPECT_EQ((*rows)[1].name, "Door");
    EXPECT_FLOAT_EQ((*rows)[1].x, 3);
    EXPECT_FLOAT_EQ((*rows)[1].z, -4);
    EXPECT_FLOAT_EQ((*rows)[1].yrotation, 180);
}

// A queued save names its items on the writer, from the table of the definitions in use
// when the frame handed it in: a registry put in place after the hand-in (a test's, here)
// changes nothing for it, and a save handed in after that uses the new one. A slot whose
// item no definition names is left out with a warning, never written nameless.
TEST_F(ContainerRows, AQueuedSaveNamesItsItemsByTheDefinitionsInUseAtTheHandIn) {
    db->writer().Hold();
    // Handed in while Wood has a definition and Moonstone has none, so slot 1 is the one to be
    // left out, even though the registry below would know it.
    db->QueueStorages({{"Chest", {NamedSlot("Wood", 5), NamedSlot("Moonstone", 1)}}}, false);
    {
        // Knows only Moonstone, the reverse of the fixture's definitions. For the Vault it is
        // therefore the Wood at slot 0 that can't be named.
        DefinitionFolder other;
        other.Resource("Moonstone.json", "");
        other.registry();
        db->QueueStorages({{"Vault", {NamedSlot("Wood", 2), {}, NamedSlot("Moonstone", 3)}}},
                          false);
        // Both saves are written here, with the second registry in use, so the Chest's Wood gets
        // its name only through the table taken at its hand-in.
        db->Flush();
    }
    // Loading needs a definition of Wood, so this waits until the block has ended and the
    // fixture's definitions are in use again. The Vault is checked by SQL because Moonstone has no
    // definition at this point.
    EXPECT_EQ(db->LoadStorage("Chest", 2), std::vector<ItemSlot>({NamedSlot("Wood", 5), {}}));
    EXPECT_EQ(Count("SELECT count(*) FROM world_storages WHERE storage = 'Vault'"), 1);
    EXPECT_EQ(Count("SELECT amount FROM world_storages WHERE storage = 'Vault' AND slot = 2 AND "
                    "name = 'Moonstone'"),
              3);
    // The message gives the hash because that is all the writer has for an item without a name.
    auto unnamed = [](const std::string& owner, int slot, const char* item) {
        return "SaveStorage: skipped slot " + std::to_string(slot) + " for " + owner +
               " because no item definition has hash " +
               std::to_string(Extensions::GetStableHashCode(item));
    };
    EXPECT_TRUE(log.Contains(LogLevel::Warning, unnamed("Chest", 1, "Moonstone")));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, unnamed("Vault", 0, "Wood")));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

// One table serves every save while the registry holds the same definitions, and a
// registry with other ones gets a table of its own, never the stale one.
TEST(ItemNames, IsKeptWhileTheRegistryHoldsTheSameDefinitions) {
    DefinitionFolder first;
    first.Resource("Wood.json", "").Resource("Stone.json", "");
    DefinitionFolder same;
    // The same two names in another order and with another maxStack. Neither matters to the table,
    // which maps hashes to names.
    same.Resource("Stone.json", R"("maxStack": 3)").Resource("Wood.json", "");
    DefinitionFolder other;
    // Also two definitions, so comparing the number alone would wrongly keep the old table.
    other.Resource("Wood.json", "").Resource("Flint.json", "");
    // With no earlier table to reuse, For builds one from the registry.
    const std::shared_ptr<const ItemNames> names = ItemNames::For(first.registry(), nullptr);
    ASSERT_EQ(names->size(), 2u);
    EXPECT_EQ(*names->Find(Extensions::GetStableHashCode("Stone")), "Stone");
    EXPECT_EQ(names->Find(Extensions::GetStableHashCode("Flint")), nullptr);
    // Equal shared pointers mean the very same table was handed back, not a second one with equal
    // contents.
    EXPECT_EQ(ItemNames::For(first.registry(), names), names);
    EXPECT_EQ(ItemNames::For(same.registry(), names), names);
    const std::shared_ptr<const ItemNames> flint = ItemNames::For(other.registry(), names);
    EXPECT_NE(flint, names);
    EXPECT_EQ(*flint->Find(Extensions::GetStableHashCode("Flint")), "Flint");
    // The new table is built from its own registry alone and takes nothing over from the earlier
    // one.
    EXPECT_EQ(flint->Find(Extensions::GetStableHashCode("Stone")), nullptr);
}
