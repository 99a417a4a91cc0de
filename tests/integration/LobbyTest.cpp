// The character lobby end to end: a server world and client worlds over loopback,
// the game's own templates and a real database file.
#include <gtest/gtest.h>

#include "persistence/TestStore.h"
#include "platform/net/NetworkStartPosition.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "support/KestrowSession.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/Temperature.h"

namespace kestrow::testing {
namespace {

// A session whose client 0 is logged in as "alice" and waits in the lobby, on either store.
class Lobby : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Runs before each test, once per store kind. The Postgres run gets a schema of its own, and
    // the store is chosen before the server starts. A schema that can't be created skips the test
    // with its reason instead of failing it, so the suite also runs where no such database can be
    // reached.
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            std::string why;
            if (!schema.Create(why)) GTEST_SKIP() << why;
            session.UseStore(schema.databaseUrl());
        }
        ASSERT_TRUE(session.StartServer());
        ASSERT_TRUE(session.LogIn(0, "alice"));
    }

    // Sends the request; true when client 0 got exactly that error and kept (or, when
    // the error says so, closed) its connection.
    template <class M>
    void ExpectRefused(const M& message, const std::string& error, bool disconnects) {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks
        // still run. The error text is streamed into each check to tell apart the several refusals
        // of one test.
        ASSERT_TRUE(session.Request(0, message)) << error;
        EXPECT_EQ(session.LastClientError(0), error);
        if (disconnects) {
            EXPECT_TRUE(session.AwaitOffline(0)) << error;
            return;
        }
        // A hang-up could trail the error message, so some time passes before the connection is
        // checked. The client must then be connected and in the lobby, and the server must still
        // know a connection for the account.
        session.StepFor(0.2);
        EXPECT_TRUE(client().client().isConnected()) << error;
        EXPECT_EQ(client().manager->state, NetworkState::Lobby) << error;
        EXPECT_NE(session.ConnectionOf("alice"), nullptr) << error;
    }

    KestrowPeer& client() { return session.client(0); }
    KestrowPeer& server() { return session.server(); }

    // Members are destroyed in reverse order, so the session with its server goes first and the
    // schema it stores into outlives it. Keep this order.
    TestSchema schema;
    // Two clients: SetUp logs in client 0 only, and tests that need a second account log in client
    // 1 themselves.
    KestrowSession session{2};
};

INSTANTIATE_TEST_SUITE_P(Stores, Lobby, EveryStore(), StoreName);

// One filled slot, either as a template gives it or as a table row holds it. The defaulted
// equality lets whole vectors of them be compared in one check.
struct StoredSlot {
    int32_t slot;
    std::string name;
    int32_t amount;
    bool operator==(const StoredSlot&) const = default;
};

// Drops empty slots but keeps each remaining slot's index: amounts 3, 0, 1 give entries for slots
// 0 and 2. The result rises by slot, which is the order Rows reads them in, so the two compare
// directly.
std::vector<StoredSlot> Filled(const std::vector<ItemSlot>& slots) {
    std::vector<StoredSlot> filled;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].amount > 0)
            filled.push_back({static_cast<int32_t>(i), slots[i].item.name(), slots[i].amount});
    return filled;
}

// Reads a character's item rows through a store connection of its own, so it sees what was really
// written and not what the server holds in memory. SQL can't bind a table name as a parameter, so
// it is joined into the text and callers pass literals; the character's name is bound.
std::vector<StoredSlot> Rows(KestrowSession& session, const std::string& table,
                             const std::string& character) {
    std::unique_ptr<SqlConnection> store = session.OpenStore();
    auto query = store->Prepare("SELECT slot, name, amount FROM " + table +
                                " WHERE character = ? ORDER BY slot");
    query->BindText(1, character, true);
    std::vector<StoredSlot> rows;
    while (query->Step())
        rows.push_back({static_cast<int32_t>(query->Column(0).integer),
                        std::string(query->Column(1).text),
                        static_cast<int32_t>(query->Column(2).integer)});
    return rows;
}

TEST_P(Lobby, NewCharacterIsListedAtOnceWithFullVitalsAndTheDefaultItems) {
    GameObject* spot = server().world->CreateObject("StartPosition");
    // Three different coordinates, so swapped axes would show in the stored x, y and z below.
    spot->transform().SetPosition({5, 1, 7});
    spot->AddComponent<NetworkStartPosition>();
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    const auto& list = *client().manager->charactersAvailableMsg->characters;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Aragorn");
    EXPECT_EQ(list[0].className, "Survivor");
    EXPECT_TRUE(client().log->Contains(LogLevel::Info, "characters available:1"));

    // What the class template gives a new character, read from a fresh instance that
    // wears its default equipment (which may raise the maxima).
    GameObject* fresh = server().world->Instantiate("Survivor");
    auto* player = fresh->GetComponent<Player>();
    for (const ItemSlot& slot : player->equipment->DefaultSlots())
        player->equipment->slots.Add(slot);
    EXPECT_EQ(Rows(session, "character_inventory", "Aragorn"),
              Filled(player->inventory->DefaultSlots()));
    EXPECT_EQ(Rows(session, "character_equipment", "Aragorn"),
              Filled(player->equipment->DefaultSlots()));
    EXPECT_EQ(Rows(session, "character_hotbar", "Aragorn"), Filled(player->hotbar->DefaultSlots()));
    std::unique_ptr<SqlConnection> store = session.OpenStore();
    auto row = store->Prepare(
        "SELECT account, classname, x, y, z, health, hydration, nutrition, "
        "temperature, endurance, online, deleted FROM characters");
    ASSERT_TRUE(row->Step());
    EXPECT_EQ(row->Column(0).text, "alice");
    EXPECT_EQ(row->Column(1).text, "Survivor");
    EXPECT_EQ(row->Column(2).real, 5);
    EXPECT_EQ(row->Column(3).real, 1);
    EXPECT_EQ(row->Column(4).real, 7);
    // The order must follow the SELECT above, where health to endurance are columns 5 to 9: i = 3
    // reads column 8, the temperature.
    const Energy* vitals[] = {player->health, player->hydration, player->nutrition,
                              player->temperature, player->endurance};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(vitals[i], nullptr);
        EXPECT_EQ(row->Column(5 + i).integer, vitals[i]->max()) << "vital " << i;
        // Without this, a template with all maxima at zero would match a row of zeros and prove
        // nothing.
        EXPECT_GT(vitals[i]->max(), 0);
    }
    EXPECT_EQ(row->Column(10).integer, 0);
    EXPECT_EQ(row->Column(11).integer, 0);
    // A second Step finds nothing, so the one request wrote exactly one character row.
    EXPECT_FALSE(row->Step());
    // The previews that built the list are gone again; nothing was spawned.
    server().world->Destroy(fresh);
    // The test's own fresh instance is a Player too, so it has to be gone before the worlds are
    // searched for leftovers.
    session.Step();
    EXPECT_TRUE(server().world->FindObjectsOfType<Player>().empty());
    EXPECT_TRUE(server().onlinePlayers().empty());
    EXPECT_TRUE(client().world->FindObjectsOfType<Player>().empty());
}

TEST_P(Lobby, CharacterNamesAreOneToSixteenAsciiLettersDigitsOrUnderscores) {
    // The shortest and longest allowed lengths, 1 and 16 characters, and a name that starts with
    // an underscore.
    for (const std::string name : {"a", "Abcdefghijklmno6", "_x_9"}) {
        ASSERT_TRUE(session.Create(0, name)) << name;
    }
    EXPECT_EQ(session.ListedNames(0), (std::vector<std::string>{"a", "Abcdefghijklmno6", "_x_9"}));
    ASSERT_TRUE(session.Request(0, CharacterDeleteMsg{0}));
    // One name for each broken rule: a space, bytes outside ASCII, no characters at all, 17
    // characters, and a dot.
    for (const std::string name : {"two words", "J\xC3\xB6rg", "", "Abcdefghijklmnop7", "dot.ted"})
        ExpectRefused(CharacterCreateMsg{name, 0}, "character name not allowed", false);
    // Three rows for the three accepted names: the deleted one keeps its row, and none of the five
    // refused names left one.
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters"), 3);
}

TEST_P(Lobby, NameIsTakenInAnyCaseAndAfterItsCharacterWasDeleted) {
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    ExpectRefused(CharacterCreateMsg{"aragorn", 0}, "name already exists", false);
    ASSERT_TRUE(session.Request(0, CharacterDeleteMsg{0}));
    EXPECT_TRUE(session.ListedNames(0).empty());
    ExpectRefused(CharacterCreateMsg{"ARAGORN", 0}, "name already exists", false);
    ASSERT_TRUE(session.LogIn(1, "bob"));
    // The name is refused across accounts as well. This goes through Request because ExpectRefused
    // looks at client 0 only.
    ASSERT_TRUE(session.Request(1, CharacterCreateMsg{"Aragorn", 0}));
    EXPECT_EQ(session.LastClientError(1), "name already exists");
}

TEST_P(Lobby, AccountHoldsFourLiveCharactersAndMayCreateAgainAfterADelete) {
    for (const std::string name : {"One", "Two", "Three", "Four"})
        ASSERT_TRUE(session.Create(0, name)) << name;
    ExpectRefused(CharacterCreateMsg{"Five", 0}, "character limit reached", false);
    // Index 1 of the list is "Two". The list closes up behind it, so later indices shift down by
    // one.
    ASSERT_TRUE(session.Request(0, CharacterDeleteMsg{1}));
    EXPECT_EQ(session.ListedNames(0), (std::vector<std::string>{"One", "Three", "Four"}));
    // The account now has five rows in the table but only four live characters, so deleted ones do
    // not count towards the limit.
    ASSERT_TRUE(session.Create(0, "Five"));
    EXPECT_EQ(session.ListedNames(0), (std::vector<std::string>{"One", "Three", "Four", "Five"}));
    ASSERT_TRUE(session.LogIn(1, "bob"));  // the limit is per account
    ASSERT_TRUE(session.Create(1, "Six"));
}

TEST_P(Lobby, ClassIndexMustNameOneOfTheServersPlayerClasses) {
    const int32_t classes = static_cast<int32_t>(server().manager->playerClasses.size());
    // Pins the class list, so the other tests may pass index 0 and expect a Survivor.
    ASSERT_EQ(server().manager->playerClasses, std::vector<std::string>{"Survivor"});
    // With one class only 0 is valid: these are one below the range, the first index past its end,
    // and one far outside.
    for (int32_t index : {-1, classes, 1 << 30})
        ExpectRefused(CharacterCreateMsg{"Legolas", index}, "character invalid class", false);
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters"), 0);
}

TEST_P(Lobby, DeleteOnlyMarksTheRowAndKeepsItsItems) {
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    ASSERT_TRUE(session.Create(0, "Boromir"));
    // Counts the items of both characters, so the same total after the delete shows that no item
    // row went with it.
    const int64_t items = session.Count("SELECT COUNT(*) FROM character_inventory");
    ASSERT_GT(items, 0);
    ASSERT_TRUE(session.Request(0, CharacterDeleteMsg{0}));
    EXPECT_EQ(session.ListedNames(0), std::vector<std::string>{"Boromir"});
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "delete character: Aragorn"));
    EXPECT_EQ(session.Count("SELECT deleted FROM characters WHERE name = 'Aragorn'"), 1);
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM character_inventory"), items);
    // Only Boromir is left, at index 0. Index 1 was his until the delete and is now refused like
    // any other outside the list.
    for (int32_t index : {-1, 1, 7}) {
        ExpectRefused(CharacterDeleteMsg{index}, "invalid character index", false);
        EXPECT_TRUE(server().log->Contains(
            LogLevel::Info, "invalid character index: alice " + std::to_string(index)));
    }
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters WHERE deleted = 0"), 1);
}

TEST_P(Lobby, SelectBringsTheCharacterIntoTheWorldOnce) {
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    ASSERT_TRUE(session.Create(0, "Boromir"));
    // Two characters make 0 and 1 valid, so 2 is the first index past the end. Neither refusal may
    // mark a character as online.
    for (int32_t index : {2, -1})
        ExpectRefused(CharacterSelectMsg{index}, "invalid character index", false);
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters WHERE online = 1"), 0);

    ASSERT_TRUE(session.Select(0, 1));
    ASSERT_TRUE(session.StepUntil([&] { return client().manager->state == NetworkState::World; }));
    ASSERT_NE(session.ServerPlayer("Boromir"), nullptr);
    // Equal net ids show that the client's local player is its copy of the very object the server
    // spawned.
    EXPECT_EQ(client().localPlayer()->netId(), session.ServerPlayer("Boromir")->netId());
    EXPECT_TRUE(server().manager->lobby.empty());
    EXPECT_EQ(session.ServerPlayer("Boromir")->account, "alice");
    EXPECT_EQ(session.Count("SELECT online FROM characters WHERE name = 'Boromir'"), 1);
    EXPECT_EQ(session.Count("SELECT online FROM characters WHERE name = 'Aragorn'"), 0);

    // The connection has left the lobby: every lobby request now hangs it up.
    ExpectRefused(CharacterSelectMsg{0}, "AddPlayer: not in lobby", true);
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "AddPlayer: not in lobbyconnection(1)"));
    // The refused select added no second player, and Boromir's is still in the world at this
    // point.
    EXPECT_EQ(server().world->FindObjectsOfType<Player>().size(), 1u);
}

TEST_P(Lobby, CreateAndDeleteFromTheWorldHangUpTheClient) {
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    ASSERT_TRUE(session.Select(0, 0));
    ExpectRefused(CharacterCreateMsg{"Boromir", 0}, "CharacterCreate: not in lobby", true);
    // The first client was hung up by the create, so the delete half needs another client that is
    // in the world.
    ASSERT_TRUE(session.Play(1, "bob", "Gimli"));
    ASSERT_TRUE(session.Request(1, CharacterDeleteMsg{0}));
    EXPECT_EQ(session.LastClientError(1), "CharacterDelete: not in lobby");
    EXPECT_TRUE(session.AwaitOffline(1));
    EXPECT_TRUE(
        server().log->Contains(LogLevel::Info, "CharacterDelete: not in lobby: connection(2)"));
    // Index 0 would have named Gimli, yet no row is marked: the request was refused before it
    // touched the store.
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters WHERE deleted = 1"), 0);
}

TEST_P(Lobby, TheStandardPlayerRequestIsRefusedWithAWarning) {
    ASSERT_TRUE(client().client().Ready());
    ASSERT_TRUE(client().client().AddPlayer());
    // The refusal is awaited in the server's log; after it there must be no player, and the client
    // must still be in the lobby.
    ASSERT_TRUE(session.StepUntil([&] {
        return server().log->Contains(LogLevel::Warning, "Use the CharacterSelectMsg instead");
    }));
    EXPECT_TRUE(server().world->FindObjectsOfType<Player>().empty());
    EXPECT_EQ(client().manager->state, NetworkState::Lobby);
}

// A character whose class template is gone stays in the list under its stored class,
// so the indices keep matching; selecting it is refused and it can still be deleted.
TEST_P(Lobby, CharacterOfAVanishedClassIsListedButCannotEnterTheWorld) {
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    ASSERT_TRUE(session.Create(0, "Boromir"));
    // Changes the stored class directly in the database, to one that no template exists for.
    session.OpenStore()->Exec("UPDATE characters SET classname = 'Ranger' WHERE name = 'Aragorn'");
    client().manager->StopClient();
    // Waits until the server has dropped the old connection, so that the new login of the same
    // account does not overlap it. The list that login brings is built from the changed row.
    ASSERT_TRUE(session.StepUntil([&] { return server().manager->lobby.empty(); }));
    ASSERT_TRUE(session.LogIn(0, "alice"));
    const auto& list = *client().manager->charactersAvailableMsg->characters;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (CharactersAvailableMsg::CharacterPreview{"Aragorn", "Ranger"}));
    EXPECT_EQ(list[1], (CharactersAvailableMsg::CharacterPreview{"Boromir", "Survivor"}));
    EXPECT_TRUE(server().log->Contains(LogLevel::Error, "no prefab found for class: Ranger"));
    ASSERT_TRUE(client().client().Ready());
    ExpectRefused(CharacterSelectMsg{0}, "character invalid class", false);
    ASSERT_TRUE(session.Request(0, CharacterDeleteMsg{0}));
    EXPECT_EQ(session.ListedNames(0), std::vector<std::string>{"Boromir"});
    // With Aragorn deleted, Boromir has moved from index 1 to 0 and can still enter the world.
    ASSERT_TRUE(session.Select(0, 0));
}

}  // namespace
}  // namespace kestrow::testing

namespace kestrow::testing {
namespace {

TEST_P(Lobby, ANewCharacterEntersTheWorldFacingTheWayItsStartPointFaces) {
    GameObject* spot = server().world->CreateObject("StartPosition");
    // A heading of 135 degrees can't be mistaken for an unturned character's 0.
    spot->transform().SetPositionAndRotation({5, 0, 7}, math::Euler(0, 135, 0));
    spot->AddComponent<NetworkStartPosition>();
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    std::unique_ptr<SqlConnection> store = session.OpenStore();
    // Read before the character is selected, so the heading must have been stored when it was
    // created. The check after the select then shows that the same heading reaches the client.
    auto heading = store->Prepare("SELECT yrotation FROM characters WHERE name = 'Aragorn'");
    ASSERT_TRUE(heading->Step());
    EXPECT_NEAR(heading->Column(0).real, 135, 0.01);
    ASSERT_TRUE(session.Select(0, 0));
    const float yaw = math::EulerAngles(client().localPlayer()->transform().rotation()).y;
    EXPECT_NEAR(yaw, 135, 0.5f) << "the owner, who steers from there";
}

}  // namespace
}  // namespace kestrow::testing
