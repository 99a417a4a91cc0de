/*
 * Saves character snapshots straight to the database and checks the rows, without building any
 * player object. A test makes a snapshot with Character(), stores it with CharacterSave or
 * CharacterSaveMany, and reads it back through the Database methods or counts rows with plain SQL.
 * Together the tests fix the rules for a character's row: names match without case, a save
 * replaces what was stored, deleting only sets a flag, and an account's list is ordered by the
 * last save. The suite runs once for each store, so error texts are chosen by store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "ItemDefinitions.h"
#include "core/Extensions.h"
#include "items/TestSlots.h"
#include "persistence/RecordStore.h"

using namespace kestrow;
using ::testing::ElementsAre;

namespace {

// The numbers differ from one another, so two swapped columns would show. The floats have exact
// binary forms and come back unchanged. The containers have 3, 2 and 3 slots, and tests must load
// with these sizes to get equal vectors.
CharacterSnapshot Character(const std::string& name, const std::string& account = "alice") {
    CharacterSnapshot s;
    s.row.name = name;
    s.row.account = account;
    s.row.classname = "Warrior";
    s.row.x = 10.5f;
    s.row.y = -2;
    s.row.z = 300.25f;
    s.row.yrotation = 270;
    s.row.health = 90;
    s.row.hydration = 80;
    s.row.nutrition = 70;
    s.row.temperature = 3650;
    s.row.endurance = 50;
    s.inventory = {NamedSlot("Wood", 20), {}, NamedSlot("Hatchet", 1, 0, 75)};
    s.equipment = {{}, NamedSlot("Rifle", 1, 5, 400)};
    s.hotbar = {NamedSlot("Berries", 3), {}, {}};
    s.hotbarSelection = 2;
    return s;
}

class Characters : public DatabaseFixture {
  protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (!IsSkipped()) ASSERT_TRUE(Connected().connected());
    }

    // Built with the fixture object and so before SetUp runs: the definitions exist by the time a
    // save has to name its items.
    ItemDefinitions items;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stores, Characters, EveryStore(), StoreName);

TEST_P(Characters, SavedCharacterReadsBackWithItsRowAndItsSlots) {
    // Taken before the save, as the lower bound for the time that the save stamps on the row.
    DateTime before = DateTime::UtcNow();
    ASSERT_TRUE(db->CharacterSave(Character("Bob"), true, true));

    std::optional<Database::characters> row = db->CharacterRow("Bob");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->account, "alice");
    EXPECT_EQ(row->classname, "Warrior");
    EXPECT_FLOAT_EQ(row->x, 10.5f);
    EXPECT_FLOAT_EQ(row->y, -2);
    EXPECT_FLOAT_EQ(row->z, 300.25f);
    EXPECT_FLOAT_EQ(row->yrotation, 270);
    EXPECT_EQ(std::vector<int32_t>(
                  {row->health, row->hydration, row->nutrition, row->temperature, row->endurance}),
              std::vector<int32_t>({90, 80, 70, 3650, 50}));
    EXPECT_TRUE(row->online);
    EXPECT_FALSE(row->deleted);
    EXPECT_GE(row->lastsaved, before);

    EXPECT_EQ(db->LoadInventory("Bob", 3), Character("Bob").inventory);
    EXPECT_EQ(db->LoadEquipment("Bob", 2), Character("Bob").equipment);
    EXPECT_EQ(db->LoadHotbar("Bob", 3), Character("Bob").hotbar);
    EXPECT_EQ(db->LoadHotbarSelection("Bob"), 2);
    // One row per non-empty slot, the item by its definition's name.
    EXPECT_EQ(Count("SELECT count(*) FROM character_inventory WHERE character = 'Bob'"), 2);
    // The Hatchet's row carries slot 2, its index in the vector; the empty slot 1 before it gets
    // no row but still counts.
    EXPECT_EQ(Count("SELECT count(*) FROM character_inventory WHERE slot = 2 AND name = "
                    "'Hatchet' AND amount = 1 AND durability = 75"),
              1);
}

TEST_P(Characters, SaveWritesOnlineAsToldAndRevivesNothingElse) {
    ASSERT_TRUE(db->CharacterSave(Character("Bob"), false, true));
    EXPECT_FALSE(db->CharacterRow("Bob")->online);
    // Changes the flag on the stored row without a new save.
    db->CharacterSetOnline("Bob");
    EXPECT_TRUE(db->CharacterRow("Bob")->online);
}

TEST_P(Characters, SavingAgainRewritesTheContainersSoDroppedItemsLeaveNoRows) {
    ASSERT_TRUE(db->CharacterSave(Character("Bob"), true, true));
    CharacterSnapshot emptied = Character("Bob");
    // Still three slots, all empty, so the save has to remove the old rows without having new ones
    // to write in their place.
    emptied.inventory = std::vector<ItemSlot>(3);
    emptied.hotbar[0].amount = 0;  // used up; the item fields stay behind in the slot
    ASSERT_TRUE(db->CharacterSave(emptied, true, true));

    EXPECT_EQ(Count("SELECT count(*) FROM character_inventory"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM character_hotbar"), 0);
    // The Rifle is still worn. One row and not two shows that the unchanged container was also
    // replaced and not appended to.
    EXPECT_EQ(Count("SELECT count(*) FROM character_equipment"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM characters"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM character_hotbar_selection"), 1);
}

TEST_P(Characters, NamesAreOneNameWhateverTheirCase) {
    ASSERT_TRUE(db->CharacterSave(Character("Bob"), false, true));

    for (const char* name : {"Bob", "bob", "BOB", "bOb"})
        EXPECT_TRUE(db->CharacterExists(name)) << name;
    EXPECT_FALSE(db->CharacterExists("Bobby"));
    EXPECT_EQ(db->CharacterRow("BOB")->name, "Bob");  // as stored
    // The key refuses a second row whatever the case...
    EXPECT_FALSE(db->store().Guard("test", [&] {
        Database::characters other = Character("BOB").row;
        db->store().Insert(other);
    }));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             onServer() ? "Database: test failed: duplicate key value violates "
                                          "unique constraint \"characters_pkey\""
                                        : "Database: test failed: UNIQUE constraint failed: "
                                          "characters.name"));
    // ...and a save under another case replaces the one there is.
    ASSERT_TRUE(db->CharacterSave(Character("BOB"), false, true));
    EXPECT_EQ(Count("SELECT count(*) FROM characters"), 1);
    // The replacing save also takes over the new spelling of the name.
    EXPECT_EQ(db->CharacterRow("bob")->name, "BOB");
}

TEST_P(Characters, DeletedCharacterLeavesTheListButKeepsItsNameAndItems) {
    ASSERT_TRUE(db->CharacterSave(Character("Bob"), false, true));
    ASSERT_TRUE(db->CharacterSave(Character("Eve"), false, true));
    // Deleted under another case than it was stored with, so this lookup has to ignore case as
    // well.
    db->CharacterDelete("BOB");

    EXPECT_THAT(db->CharactersForAccount("alice"), ElementsAre("Eve"));
    // CharacterRow hides a deleted character while CharacterExists still finds it, which keeps the
    // name from being given to someone else. Its items stay in their tables.
    EXPECT_FALSE(db->CharacterRow("Bob"));
    EXPECT_TRUE(db->CharacterExists("Bob"));
    EXPECT_EQ(Count("SELECT deleted FROM characters WHERE name = 'Bob'"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM character_inventory WHERE character = 'Bob'"), 2);
}

TEST_P(Characters, ListHoldsTheAccountsLiveCharactersWithTheLastSavedAtTheEnd) {
    for (const char* name : {"Ann", "Bob", "Cid"})
        ASSERT_TRUE(db->CharacterSave(Character(name), false, true));
    ASSERT_TRUE(db->CharacterSave(Character("Zed", "zoe"), false, true));
    EXPECT_THAT(db->CharactersForAccount("alice"), ElementsAre("Ann", "Bob", "Cid"));

    // Saving Ann and Bob again moves both behind Cid, and within the batch they keep their order:
    // Ann, Bob, Cid becomes Cid, Ann, Bob.
    ASSERT_TRUE(db->CharacterSaveMany({Character("Ann"), Character("Bob")}, true));
    EXPECT_THAT(db->CharactersForAccount("alice"), ElementsAre("Cid", "Ann", "Bob"));
    EXPECT_THAT(db->CharactersForAccount("zoe"), ElementsAre("Zed"));
    EXPECT_THAT(db->CharactersForAccount("Alice"), ElementsAre());  // accounts keep their case
}

TEST_P(Characters, AfterRowsRunsInsideTheSaveForEveryCharacter) {
    std::vector<std::string> seen;
    // Called once the character's rows are written but before the commit: the store is in a
    // transaction, while Count, on its own connection, still finds no row.
    auto after = [&](const CharacterSnapshot& s) {
        EXPECT_TRUE(db->store().inTransaction());
        EXPECT_EQ(Count("SELECT count(*) FROM characters WHERE name = '" + s.row.name + "'"), 0)
            << "another connection must not see the rows before the commit";
        seen.push_back(s.row.name);
    };
    ASSERT_TRUE(db->CharacterSave(Character("Ann"), false, true, after));
    ASSERT_TRUE(db->CharacterSaveMany({Character("Bob"), Character("Cid")}, true, after));
    EXPECT_THAT(seen, ElementsAre("Ann", "Bob", "Cid"));
}
