// The Player glue of the database: a stored character becomes a player object of its
// class template and a player object becomes the rows again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "PlayerClassTemplate.h"
#include "core/Extensions.h"
#include "items/DefinitionFolder.h"
#include "items/TestSlots.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/Temperature.h"

using namespace kestrow;
using ::testing::ElementsAre;

namespace {

// Sets up item definitions, a small "Warrior" template and a connected database, then leaves the
// tests to save a snapshot, load it as a Player and compare the two. The container sizes chosen
// here (4, 2 and 3 slots) are the limits that the skip tests step over, so changing them changes
// the warnings expected further down.
class CharacterLoad : public DatabaseFixture {
  protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it touches the store.
        if (IsSkipped()) return;
        items.Resource("Wood.json", R"("maxStack": 50)")
            .Resource("Hatchet.json", R"("maxDurability": 100)")
            .Write("Helmet.json",
                   R"({"kind": "EquipmentItem", "category": "Head", "healthBonus": 50})");
        // Called for its effect, as the result is dropped: it puts the definitions written above
        // in use, and they are needed before slots can be saved or loaded by item name.
        items.registry();
        // A class with small containers: 4 inventory slots, head and chest, a hotbar of 3.
        world.templates().Add(
            "Warrior", kestrow::testing::PlayerClassTemplate("Warrior", 4, {"Head", "Chest"}, 3));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use db
        // without checking the connection again.
        ASSERT_TRUE(Connected().connected());
    }

    // A stored character "Bob" of alice's as the database would hold it.
    CharacterSnapshot Bob() {
        CharacterSnapshot s;
        s.row.name = "Bob";
        s.row.account = "alice";
        s.row.classname = "Warrior";
        s.row.x = 10.5f;
        s.row.y = -2;
        s.row.z = 30.25f;
        s.row.yrotation = 270;
        s.row.health = 90;
        s.row.hydration = 80;
        s.row.nutrition = 70;
        s.row.temperature = 3000;
        s.row.endurance = 5;
        // The vectors have the template's sizes, 4, 2 and 3, and a slot's index is its slot
        // number. The empty entries therefore matter: they hold the Hatchet at slot 2 instead of
        // letting it move up to slot 1.
        s.inventory = {NamedSlot("Wood", 20), {}, NamedSlot("Hatchet", 1, 0, 75), {}};
        s.equipment = {{}, {}};
        s.hotbar = {{}, NamedSlot("Hatchet", 1, 0, 99), {}};
        // 2 is the last valid index of a 3-slot hotbar, and it differs from the 0 that a player
        // keeps when no selection is restored.
        s.hotbarSelection = 2;
        return s;
    }

    // Goes from the loaded game object to its Player and passes a failed load on as null, so tests
    // can check both outcomes on one pointer. It reads prefabs at the time of the call, so a test
    // may replace the list first.
    Player* Load(const std::string& name, bool isPreview = false) {
        GameObject* object = db->CharacterLoad(name, prefabs, isPreview);
        return object ? object->GetComponent<Player>() : nullptr;
    }

    DefinitionFolder items;
    // The stored class stands second, so a load that simply took the first entry would not give a
    // Warrior.
    std::vector<std::string> prefabs{"Survivor", "Warrior"};
};

// Takes the slots out as a plain vector, which compares directly with the vectors of a
// CharacterSnapshot.
std::vector<ItemSlot> SlotsOf(const ItemContainer* container) {
    return container->slots.items();
}

}  // namespace

// Each TEST_P of this suite runs once for every store that EveryStore() gives, so expectations
// must hold on all of them.
INSTANTIATE_TEST_SUITE_P(Stores, CharacterLoad, EveryStore(), StoreName);

TEST_P(CharacterLoad, RestoresTheStoredNamePoseSlotsSelectionAndVitals) {
    ASSERT_TRUE(db->CharacterSave(Bob(), false, true));
    Player* player = Load("BOB");  // names compare without case; the stored one wins
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject().name(), "Bob");
    EXPECT_EQ(player->name(), "Bob");
    EXPECT_EQ(player->account, "alice");
    EXPECT_EQ(player->className, "Warrior");
    EXPECT_EQ(player->transform().position(), Vector3(10.5f, -2, 30.25f));
    // The row holds just the heading, so pitch and roll must come back as 0. The angles go through
    // a rotation and back, which costs some float precision, hence the tolerance, while the
    // position above is compared exactly.
    const Vector3 euler = math::EulerAngles(player->transform().rotation());
    EXPECT_NEAR(euler.x, 0, 1e-3);
    EXPECT_NEAR(euler.y, 270, 1e-3);
    EXPECT_NEAR(euler.z, 0, 1e-3);
    EXPECT_EQ(SlotsOf(player->inventory), Bob().inventory);
    EXPECT_EQ(SlotsOf(player->equipment), Bob().equipment);
    EXPECT_EQ(SlotsOf(player->hotbar), Bob().hotbar);
    EXPECT_EQ(player->hotbar->selection.get(), 2);
    // Compared as one list, so a vital restored into the wrong component shows up: the five values
    // are all different.
    EXPECT_EQ(std::vector<int32_t>({player->health->current(), player->hydration->current(),
                                    player->nutrition->current(), player->temperature->current(),
                                    player->endurance->current()}),
              std::vector<int32_t>({90, 80, 70, 3000, 5}));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

TEST_P(CharacterLoad, OnlyALoadIntoTheWorldMarksTheCharacterOnline) {
    ASSERT_TRUE(db->CharacterSave(Bob(), false, true));
    // Read before the first load, so that both loads are measured against the time written by the
    // save.
    const DateTime saved = db->CharacterRow("Bob")->lastsaved;
    ASSERT_NE(Load("Bob", true), nullptr);
    EXPECT_FALSE(db->CharacterRow("Bob")->online);
    EXPECT_EQ(db->CharacterRow("Bob")->lastsaved, saved);
    ASSERT_NE(Load("Bob", false), nullptr);
    EXPECT_TRUE(db->CharacterRow("Bob")->online);
    // Not strictly greater, because the save and the load may fall within the same clock tick.
    EXPECT_GE(db->CharacterRow("Bob")->lastsaved, saved);
}

// The maximum is 100 without the helmet and 150 with its bonus of 50. So 140 is cut to 100
// bare-headed but stays 140 with the helmet, and 170 is cut to 150. This only works if the
// equipment already counts when the health is clamped; otherwise the second case would end at 100
// too.
TEST_P(CharacterLoad, VitalAboveItsMaximumIsClampedToWhatTheWornEquipmentAllows) {
    struct Case {
        bool helmet;
        int32_t stored;
        int32_t loaded;
    };
    for (const Case& c : {Case{false, 140, 100}, Case{true, 140, 140}, Case{true, 170, 150}}) {
        CharacterSnapshot bob = Bob();
        if (c.helmet)
            bob.equipment[0] = NamedSlot("Helmet", 1, 0, 10);  // a broken one gives nothing
        bob.row.health = c.stored;
        // Saving under the same name replaces the previous case's rows, helmet included, so the
        // cases don't affect each other.
        ASSERT_TRUE(db->CharacterSave(bob, false, true));
        Player* player = Load("Bob");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->health->current(), c.loaded) << c.helmet << " " << c.stored;
    }
}

// A vital with spawnFull still set would be topped up at spawn, and Bob's stored endurance of 5
// would be lost. The load has to clear the flag on the energies it restores.
TEST_P(CharacterLoad, LoadedVitalsAreNotFilledUpAgainWhenThePlayerSpawns) {
    ASSERT_TRUE(db->CharacterSave(Bob(), false, true));
    Player* player = Load("Bob");
    ASSERT_NE(player, nullptr);
    for (Energy* energy : player->gameObject().GetComponents<Energy>())
        EXPECT_FALSE(energy->spawnFull);
}

TEST_P(CharacterLoad, MissingDeletedOrClasslessCharacterGivesNothing) {
    EXPECT_EQ(Load("Nobody"), nullptr);
    ASSERT_TRUE(db->CharacterSave(Bob(), false, true));
    db->CharacterDelete("Bob");
    EXPECT_EQ(Load("Bob"), nullptr);
    // A name that isn't there and a deleted character are ordinary outcomes, so neither is logged.
    // The unknown class below is different: the row exists but can't be turned into a player, and
    // that is an error.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);

    CharacterSnapshot knight = Bob();
    knight.row.name = "Kay";
    knight.row.classname = "Knight";
    ASSERT_TRUE(db->CharacterSave(knight, false, true));
    EXPECT_EQ(Load("Kay"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no prefab found for class: Knight"));
    prefabs = {"warrior"};  // the class is found by its exact name
    EXPECT_EQ(Load("Bob"), nullptr);
    // Counted after a frame has run: by then the failed loads must not have left a half-built
    // player in the world.
    world.Step(0.02f);
    EXPECT_TRUE(world.FindObjectsOfType<Player>().empty());
}

// An empty container loaded by mistake would wipe the character's rows at the next save.
TEST_P(CharacterLoad, DatabaseFailureWhileLoadingTheSlotsGivesNoCharacterAtAll) {
    ASSERT_TRUE(db->CharacterSave(Bob(), false, true));
    // Dropped after the save, so the character's own row and its other containers are still
    // readable and just one step of the load fails.
    Run("DROP TABLE character_hotbar");
    EXPECT_EQ(Load("Bob"), nullptr);
    // Only a fragment is compared, since the rest of the message comes from the database and
    // differs between stores.
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Database: LoadHotbar failed"));
    world.Step(0.02f);
    EXPECT_TRUE(world.FindObjectsOfType<Player>().empty());
    // The character must not be marked online before its slots have loaded, or a failed load would
    // leave it online without a player.
    EXPECT_FALSE(db->CharacterRow("Bob")->online);
}

TEST_P(CharacterLoad, RowsThatDoNotFitTheClassAreSkippedWithTheirWarnings) {
    CharacterSnapshot bob = Bob();
    bob.inventory.push_back(NamedSlot("Wood", 3));  // slot 4 of a 4-slot inventory
    bob.hotbarSelection = 3;                        // of a 3-slot hotbar
    ASSERT_TRUE(db->CharacterSave(bob, false, true));
    // Written by SQL because a save could not produce this row: no definition here names
    // Moonstone, and a save leaves such a slot out.
    Run("INSERT INTO character_equipment VALUES ('Bob', 1, 'Moonstone', 1, 0, 0)");
    Player* player = Load("Bob");
    ASSERT_NE(player, nullptr);
    // The order is part of the check: inventory, equipment, then the hotbar selection. Slot 4 of
    // size 4 and selection 3 of size 3 are the first values out of range, as indexes start at 0.
    EXPECT_THAT(
        log.Texts(LogLevel::Warning),
        ElementsAre("LoadInventory: skipped slot 4 for Bob because it's bigger than size 4",
                    "LoadEquipment: skipped item Moonstone for Bob because it doesn't exist "
                    "anymore. If it wasn't removed intentionally then make sure it's in the "
                    "Resources folder.",
                    "LoadHotbarSelection: skipped selection 3 for Bob because it's bigger than "
                    "size 3"));
    EXPECT_EQ(SlotsOf(player->inventory), Bob().inventory);
    EXPECT_EQ(SlotsOf(player->equipment), Bob().equipment);
    // A skipped selection is not moved to the nearest valid slot; the player keeps 0.
    EXPECT_EQ(player->hotbar->selection.get(), 0);
    // The next save writes what was loaded, so the bad rows are gone from the file.
    ASSERT_TRUE(db->CharacterSave(*player, false, true));
    EXPECT_EQ(Count("SELECT count(*) FROM character_inventory WHERE slot = 4"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM character_equipment"), 0);
}

TEST_P(CharacterLoad, SaveWritesThePlayersPoseHeadingVitalsAndSlots) {
    ASSERT_TRUE(db->CharacterSave(Bob(), false, true));
    Player* player = Load("Bob");
    ASSERT_NE(player, nullptr);
    player->transform().SetPosition({1, 2, 3});
    player->transform().SetRotation(math::Euler(20, 45, 0));  // only the heading is stored
    player->health->SetCurrent(33);
    player->inventory->slots.Set(1, NamedSlot("Wood", 7));
    player->hotbar->selection = 1;
    ASSERT_TRUE(db->CharacterSave(*player, true, true));

    std::optional<Database::characters> row = db->CharacterRow("Bob");
    ASSERT_TRUE(row);
    EXPECT_EQ(Vector3(row->x, row->y, row->z), Vector3(1, 2, 3));
    // 45 is what remains of the rotation set above; the pitch of 20 has no column. The tolerance
    // covers the conversion from rotation to angle.
    EXPECT_NEAR(row->yrotation, 45, 1e-3);
    EXPECT_EQ(row->health, 33);
    EXPECT_TRUE(row->online);
    EXPECT_EQ(db->LoadInventory("Bob", 4)->at(1), NamedSlot("Wood", 7));
    EXPECT_EQ(db->LoadHotbarSelection("Bob"), 1);
}

TEST_P(CharacterLoad, EventsHearEveryLoadAndEverySaveInsideItsTransaction) {
    std::vector<std::string> heard;
    db->onCharacterLoad.AddListener([&](Player* p) { heard.push_back("load " + p->name()); });
    db->onCharacterSave.AddListener([&](Player* p) {
        // The save event comes before the commit, so what a listener writes to the same store is
        // committed or rolled back together with the character's rows.
        EXPECT_TRUE(db->store().inTransaction());
        heard.push_back("save " + p->name());
    });
    ASSERT_TRUE(db->CharacterSave(Bob(), false, true));  // rows only: no player to tell of
    CharacterSnapshot eve = Bob();
    eve.row.name = "Eve";
    ASSERT_TRUE(db->CharacterSave(eve, false, true));
    Player* bob = Load("Bob", true);
    Player* evePlayer = Load("Eve");
    ASSERT_TRUE(bob && evePlayer);
    ASSERT_TRUE(db->CharacterSave(*bob, false, true));
    ASSERT_TRUE(db->CharacterSaveMany(std::vector<Player*>{evePlayer, bob}, true));
    // The two snapshot saves add nothing. The preview load of Bob is heard like the load of Eve,
    // and the batch reports its players in the order of the list, Eve before Bob.
    EXPECT_THAT(heard, ElementsAre("load Bob", "load Eve", "save Bob", "save Eve", "save Bob"));
    EXPECT_THAT(db->CharactersForAccount("alice"), ElementsAre("Eve", "Bob"));
}

// A queued save is handed in by the frame and written later by the writer: it must store
// the player as the frame saw them at the hand-in, whatever the game does to the player
// in the same frame (or even if the player is gone before the write).
TEST_P(CharacterLoad, AQueuedSaveStoresThePlayerAsTheFrameSawThemAtTheHandIn) {
    // One way of queueing a save, with the online flag it must store. The body below runs the same
    // steps for each.
    struct Case {
        const char* what;
        std::function<void(Database&, Player&)> queue;
        bool online;
        const char* savedLine;  // logged once it is written, or nothing
    };
    const Case cases[] = {
        {"periodic",
         [](Database& db, Player& p) {
             db.QueueCharacterSaveMany(std::vector<Player*>{&p}, true, "saved 1 player(s)", true);
         },
         true, "saved 1 player(s)"},
        {"logout", [](Database& db, Player& p) { db.QueueCharacterSave(p, false, "saved:Bob"); },
         false, "saved:Bob"},
        {"new character", [](Database& db, Player& p) { db.QueueCharacterCreate(p); }, false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the stored row back to health 90 and the original slots, undoing what the previous
        // case wrote.
        ASSERT_TRUE(db->CharacterSave(Bob(), false, true));
        Player* player = Load("Bob");
        ASSERT_NE(player, nullptr);
        player->transform().SetPosition({1, 2, 3});
        player->health->SetCurrent(33);
        player->inventory->slots.Set(1, NamedSlot("Wood", 7));
        // Writes out whatever is still queued, so that the hold below keeps back just the save
        // under test.
        db->Flush();

        // From here until the next Flush the writer stores nothing, which leaves time to change
        // and destroy the player between hand-in and write.
        db->writer().Hold();
        c.queue(*db, *player);
        // Every value changed from here on differs from the one expected below, so a save that
        // read the player late would be caught in any of them.
        player->transform().SetPosition({9, 9, 9});
        player->transform().SetRotation(math::Euler(0, 10, 0));
        player->health->SetCurrent(10);
        player->inventory->slots.Set(1, NamedSlot("Hatchet", 1, 0, 5));
        player->inventory->slots.Set(3, NamedSlot("Wood", 1));
        player->hotbar->slots.Set(1, ItemSlot{});
        player->hotbar->selection = 0;
        // The player is gone after the step, so the pointer must not be used again and the queued
        // save can't depend on it.
        world.Destroy(&player->gameObject());
        world.Step(0.02f);
        EXPECT_EQ(Count("SELECT health FROM characters WHERE name = 'Bob'"), 90)
            << "held: nothing written yet";

        db->Flush();
        std::optional<Database::characters> row = db->CharacterRow("Bob");
        ASSERT_TRUE(row);
        // The state at the hand-in: position and health as set before it, and the heading of 270
        // still as loaded.
        EXPECT_EQ(Vector3(row->x, row->y, row->z), Vector3(1, 2, 3));
        EXPECT_NEAR(row->yrotation, 270, 1e-3);
        EXPECT_EQ(row->health, 33);
        EXPECT_EQ(row->online, c.online);
        // Slot 1 holds the Wood set before the hand-in and not the later Hatchet, and slot 3 is
        // still empty.
        EXPECT_THAT(*db->LoadInventory("Bob", 4),
                    ElementsAre(NamedSlot("Wood", 20), NamedSlot("Wood", 7),
                                NamedSlot("Hatchet", 1, 0, 75), ItemSlot{}));
        EXPECT_EQ(*db->LoadHotbar("Bob", 3), Bob().hotbar);
        EXPECT_EQ(db->LoadHotbarSelection("Bob"), 2);
        if (c.savedLine) EXPECT_TRUE(log.Contains(LogLevel::Info, c.savedLine));
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    }
}
