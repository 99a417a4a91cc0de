// Two worlds (two server worlds in this process, each its own NetworkManager, database
// connection and name) on one store, the SQLite file or the test PostgreSQL, with clients
// over loopback. Both
// servers' leases run on one wall clock that the test moves, as the clocks of two
// machines would; nothing waits in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "items/ItemRegistry.h"
#include "items/TestSlots.h"
#include "persistence/SqliteConnection.h"
#include "persistence/TempFolder.h"
#include "persistence/TestStore.h"
#include "platform/net/NetworkStartPosition.h"
#include "player/PlayerInventory.h"
#include "support/KestrowSession.h"
#include "support/Stepping.h"
#include "vitals/Health.h"

namespace kestrow::testing {
namespace {

// A world's writer held from the moment it is made: what the world saves meanwhile is kept
// unwritten, as while its store is away, until Release.
class HeldSave {
  public:
    explicit HeldSave(Database& database) : database_(database) {
        database_.Flush();
        database_.writer().Hold();
    }
    void Release() {
        database_.writer().Release();
        database_.Flush();
    }

  private:
    Database& database_;
};

class SeveralWorlds : public ::testing::TestWithParam<StoreKind>, public Stepping {
  protected:
    SeveralWorlds() : Stepping(600) {}

    // World 0 "Meadow", world 1 "Highlands": one store; client i is a player's machine.
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            std::string why;
            if (!schema_.Create(why)) GTEST_SKIP() << why;
        }
        const char* names[] = {"Meadow", "Highlands"};
        for (int w = 0; w < 2; ++w) {
            servers_.push_back(std::make_unique<KestrowPeer>(names[w], folder_.path()));
            if (GetParam() == StoreKind::Postgres)
                Database::UseStore(*servers_.back()->world, schema_.databaseUrl());
            Configure(*servers_.back(), names[w]);
        }
        for (int i = 0; i < 2; ++i) {
            clientFolders_.push_back(std::make_unique<TempFolder>());
            clients_.push_back(std::make_unique<KestrowPeer>("client" + std::to_string(i + 1),
                                                             clientFolders_.back()->path()));
        }
        for (auto& server : servers_)
            ASSERT_TRUE(server->manager->StartServer());
    }
    void Configure(KestrowPeer& server, const std::string& name) {
        server.database->worldName = name;
        server.manager->leases().clock = [this] { return now_; };
    }

    KestrowPeer& server(int w) { return *servers_[static_cast<size_t>(w)]; }
    KestrowPeer& client(int i) { return *clients_[static_cast<size_t>(i)]; }

    // One frame of every world; the wall clock moves with them.
    void Step() override {
        now_.ticks += static_cast<int64_t>(kFrame * 10'000'000);
        for (auto& server : servers_)
            if (server) server->world->Step(kFrame);
        for (auto& c : clients_)
            c->world->Step(kFrame);
    }
    void Pass(double seconds) {
        const double end = client(0).world->time() + seconds;
        while (client(0).world->time() < end)
            Step();
    }

    // Client i logs in to world w; true once it is in the lobby.
    bool LogIn(int i, int w, const std::string& account) {
        StartClient(i, w, account);
        return StepUntil([&] { return client(i).manager->state == NetworkState::Lobby; });
    }
    void StartClient(int i, int w, const std::string& account) {
        KestrowPeer& c = client(i);
        c.manager->StopClient();
        StepUntil([&] { return !c.client().active(); });
        c.authenticator->loginAccount = account;
        c.authenticator->loginPassword = "secret";
        c.manager->port = server(w).server().port();
        ASSERT_TRUE(c.manager->StartClient());
    }
    // The text of the last refusal client i was sent, once it has hung up.
    std::string Refusal(int i) {
        EXPECT_TRUE(StepUntil([&] {
            return client(i).manager->state == NetworkState::Offline &&
                   !client(i).client().active();
        }));
        std::string last;
        for (const std::string& text : client(i).log->Texts(LogLevel::Info))
            if (text.rfind("OnClientError: ", 0) == 0) last = text.substr(15);
        return last;
    }
    bool CreateAndSelect(int i, const std::string& name) {
        KestrowPeer& c = client(i);
        c.manager->charactersAvailableMsg.reset();
        if (!c.client().Send(CharacterCreateMsg{name, 0})) return false;
        if (!StepUntil([&] { return c.manager->charactersAvailableMsg.has_value(); })) return false;
        return Select(i, 0);
    }
    bool Select(int i, int32_t index) {
        NetworkClient& c = client(i).client();
        if ((!c.ready() && !c.Ready()) || !c.Send(CharacterSelectMsg{index})) return false;
        return StepUntil([&] { return client(i).localPlayer() != nullptr; });
    }
    Player* PlayerIn(int w, const std::string& name) {
        auto& players = server(w).onlinePlayers();
        auto it = players.find(name);
        return it == players.end() ? nullptr : it->second;
    }
    // Client i leaves; true once world w has saved its character and let the account go.
    bool LogOut(int i, int w, const std::string& account) {
        client(i).manager->StopClient();
        return StepUntil([&] {
            return !server(w).manager->leases().Holds(account) &&
                   server(w).manager->pendingDisconnects() == 0;
        });
    }
    // World w dies without a word: no save, no lease released.
    void Crash(int w) {
        server(w).manager->leases().Forget();
        servers_[static_cast<size_t>(w)].reset();
    }
    // A connection of an operator's tool to the store, once the servers' writes are done.
    std::unique_ptr<SqlConnection> Store() {
        for (auto& server : servers_)
            if (server) server->database->Flush();
        if (GetParam() == StoreKind::Postgres)
            return std::make_unique<PostgresConnection>(schema_.databaseUrl().connection());
        return std::make_unique<SqliteConnection>(folder_.path() / "Database.sqlite", 0,
                                                  client(0).world->log());
    }
    // The first column of the first row, copied out before the statement goes.
    template <class Read>
    auto First(const std::string& sql, Read read) {
        std::unique_ptr<SqlConnection> store = Store();
        std::unique_ptr<SqlStatement> query = store->Prepare(sql);
        return read(query->Step() ? query->Column(0) : SqlValue{});
    }
    int64_t Count(const std::string& sql) {
        return First(sql, [](const SqlValue& v) { return v.integer; });
    }
    double Number(const std::string& sql) {
        return First(sql, [](const SqlValue& v) {
            return v.kind == SqlValue::Kind::Float ? v.real : static_cast<double>(v.integer);
        });
    }
    std::string Text(const std::string& sql) {
        return First(sql, [](const SqlValue& v) { return std::string(v.text); });
    }
    // Alice's Hero plays in Meadow: a save of 9 stones is written, and the next one, of
    // 3 stones, is kept in Meadow's held writer (heldSave_) as while its store is away.
    void HeroPlaysInMeadowWithASaveKept();
    void KeptSaveAfterHighlandsTookTheAccount(bool leftHighlands);

    TestSchema schema_;
    TempFolder folder_;
    std::optional<HeldSave> heldSave_;
    DateTime now_ = DateTime::UtcNow();
    std::vector<std::unique_ptr<KestrowPeer>> servers_;
    std::vector<std::unique_ptr<TempFolder>> clientFolders_;
    std::vector<std::unique_ptr<KestrowPeer>> clients_;
};

TEST_P(SeveralWorlds, AnAccountIsOnlineInOneWorldAtATime) {
    ASSERT_TRUE(LogIn(0, 0, "alice"));
    StartClient(1, 1, "alice");
    EXPECT_EQ(Refusal(1), "already logged in to world Meadow");
    EXPECT_TRUE(
        server(1).log->Contains(LogLevel::Info, "login of alice refused: online in world Meadow"));
    // However long it plays: the lease is renewed, never left to run out.
    Pass(3 * server(0).manager->leases().duration);
    StartClient(1, 1, "alice");
    EXPECT_EQ(Refusal(1), "already logged in to world Meadow");
    EXPECT_EQ(Text("SELECT world FROM account_leases WHERE account = 'alice'"), "Meadow");

    // Once it has left Meadow it may enter Highlands; then Meadow refuses it in turn.
    ASSERT_TRUE(LogOut(0, 0, "alice"));
    // Released: the row stays, run out, so any world may take it.
    EXPECT_EQ(Count("SELECT count(*) FROM account_leases WHERE expires > 0"), 0);
    ASSERT_TRUE(LogIn(1, 1, "alice"));
    StartClient(0, 0, "alice");
    EXPECT_EQ(Refusal(0), "already logged in to world Highlands");
    // Another account is not held up by it.
    EXPECT_TRUE(LogIn(0, 0, "bob"));
}

// A character that moves to another world keeps what it carries and its vitals, and
// starts at the new world's start position rather than at a place of the old one.
TEST_P(SeveralWorlds, ACharacterMovingBetweenWorldsKeepsItsItemsAndStartsAtTheStart) {
    GameObject* start = server(1).world->CreateObject("Start");
    start->transform().SetPosition({12, 0, -7});
    start->AddComponent<NetworkStartPosition>();

    ASSERT_TRUE(LogIn(0, 0, "alice"));
    ASSERT_TRUE(CreateAndSelect(0, "Hero"));
    Player* hero = PlayerIn(0, "Hero");
    ASSERT_NE(hero, nullptr);
    hero->inventory->slots.Set(3, DefinedSlot("Stone", 4));
    hero->health->SetCurrent(hero->health->max() / 2);
    hero->transform().SetPosition({40, 0, 40});
    const std::vector<ItemSlot> carried = hero->inventory->slots.items();
    const int32_t health = hero->health->current();
    ASSERT_TRUE(LogOut(0, 0, "alice"));

    ASSERT_TRUE(LogIn(0, 1, "alice"));
    ASSERT_TRUE(Select(0, 0));
    Player* arrived = PlayerIn(1, "Hero");
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->inventory->slots.items(), carried);
    // Recovered a little on the way, but not filled up as a new character's would be.
    EXPECT_GE(arrived->health->current(), health);
    EXPECT_LT(arrived->health->current(), arrived->health->max());
    EXPECT_EQ(arrived->transform().position(), Vector3(12, 0, -7));
    EXPECT_TRUE(server(1).log->Contains(LogLevel::Info, "Hero arrives from world Meadow"));
    ASSERT_TRUE(LogOut(0, 1, "alice"));
    EXPECT_EQ(Text("SELECT world FROM character_worlds WHERE character = 'Hero'"), "Highlands");

    // Back in a world it was saved in, it stands where it left.
    ASSERT_TRUE(LogIn(0, 1, "alice"));
    ASSERT_TRUE(Select(0, 0));
    ASSERT_NE(PlayerIn(1, "Hero"), nullptr);
    EXPECT_EQ(PlayerIn(1, "Hero")->transform().position(), Vector3(12, 0, -7));
}

// A server that dies holds its players' leases until they run out; then they enter
// the other world with what was saved last, and not a moment before.
TEST_P(SeveralWorlds, ACrashedWorldsPlayersEnterAnotherOnceTheirLeasesRunOut) {
    ASSERT_TRUE(LogIn(0, 0, "alice"));
    ASSERT_TRUE(CreateAndSelect(0, "Hero"));
    PlayerIn(0, "Hero")->inventory->slots.Set(2, DefinedSlot("Stone", 9));
    server(0).manager->Save();
    server(0).database->Flush();
    const double duration = server(0).manager->leases().duration;
    Crash(0);
    ASSERT_TRUE(StepUntil([&] { return client(0).manager->state == NetworkState::Offline; }));

    Pass(duration / 2);
    StartClient(0, 1, "alice");
    EXPECT_EQ(Refusal(0), "already logged in to world Meadow");

    Pass(duration / 2 + 1);
    ASSERT_TRUE(LogIn(0, 1, "alice"));
    ASSERT_TRUE(Select(0, 0));
    ASSERT_NE(PlayerIn(1, "Hero"), nullptr);
    EXPECT_EQ(PlayerIn(1, "Hero")->inventory->slots[2], DefinedSlot("Stone", 9));
}

// A server that could not renew in time (stalled past the expiry) finds the account taken
// by another world: it closes the connection and never saves that character again, so
// the other world's progress is not overwritten.
TEST_P(SeveralWorlds, AServerThatLostALeaseClosesTheAccountAndNoLongerSavesIt) {
    ASSERT_TRUE(LogIn(0, 0, "alice"));
    ASSERT_TRUE(CreateAndSelect(0, "Hero"));
    const double duration = server(0).manager->leases().duration;
    // Meadow stalls: its world clock stands while the wall clock runs past the expiry.
    now_.ticks += static_cast<int64_t>((duration + 1) * 10'000'000);
    {
        std::unique_ptr<SqlConnection> store = Store();
        store->Exec("UPDATE account_leases SET world = 'Highlands', server = 'elsewhere'");
        store->Exec("UPDATE characters SET x = 77 WHERE name = 'Hero'");
    }
    ASSERT_TRUE(
        StepUntil([&] { return server(0).manager->leases().Lost("alice"); },
                  static_cast<int>(2 * server(0).manager->leases().renewInterval / kFrame)));
    EXPECT_EQ(Refusal(0), "logged in to another world");
    EXPECT_TRUE(
        server(0).log->Contains(LogLevel::Error,
                                "lease of alice was taken by another world; closing its connection "
                                "unsaved"));
    server(0).manager->Save();
    ASSERT_TRUE(StepUntil([&] { return PlayerIn(0, "Hero") == nullptr; }));
    server(0).manager->Save();
    EXPECT_EQ(Number("SELECT x FROM characters WHERE name = 'Hero'"), 77);
}

// A save Meadow kept while it could not write is written only while Meadow still holds
// the account: once Highlands took the lease and saved the character, the old save is
// dropped, so Highlands' rows stay and no stone is there twice. That holds whether the
// player still plays in Highlands or has left it (its released lease names Highlands).
void SeveralWorlds::HeroPlaysInMeadowWithASaveKept() {
    ASSERT_TRUE(LogIn(0, 0, "alice"));
    ASSERT_TRUE(CreateAndSelect(0, "Hero"));
    PlayerIn(0, "Hero")->inventory->slots.Set(2, DefinedSlot("Stone", 9));
    server(0).manager->Save();
    heldSave_.emplace(*server(0).database);
    // Meadow's player drops six stones into its world; the save of that is kept.
    PlayerIn(0, "Hero")->inventory->slots.Set(2, DefinedSlot("Stone", 3));
    server(0).manager->Save();
}

void SeveralWorlds::KeptSaveAfterHighlandsTookTheAccount(bool leftHighlands) {
    ASSERT_NO_FATAL_FAILURE(HeroPlaysInMeadowWithASaveKept());
    Pass(server(0).manager->leases().duration + 1);

    ASSERT_TRUE(LogIn(1, 1, "alice"));
    ASSERT_TRUE(Select(1, 0));
    ASSERT_NE(PlayerIn(1, "Hero"), nullptr);
    ASSERT_EQ(PlayerIn(1, "Hero")->inventory->slots[2], DefinedSlot("Stone", 9));
    PlayerIn(1, "Hero")->inventory->slots.Set(2, {});
    PlayerIn(1, "Hero")->inventory->slots.Set(5, DefinedSlot("Stone", 7));
    server(1).manager->Save();
    if (leftHighlands) ASSERT_TRUE(LogOut(1, 1, "alice"));
    server(1).database->Flush();

    heldSave_->Release();
    EXPECT_EQ(Count("SELECT sum(amount) FROM character_inventory WHERE character = 'Hero' "
                    "AND name = 'Stone'"),
              7);
    EXPECT_EQ(
        Count("SELECT slot FROM character_inventory WHERE character = 'Hero' AND name = 'Stone'"),
        5);
    EXPECT_EQ(Text("SELECT world FROM character_worlds WHERE character = 'Hero'"), "Highlands");
    const std::string dropped =
        "Database: save of Hero dropped: account alice was taken by world Highlands";
    const auto errors = server(0).log->Texts(LogLevel::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), dropped), 1);
}

TEST_P(SeveralWorlds, AKeptSaveIsDroppedOnceAnotherWorldTookTheAccountsLease) {
    KeptSaveAfterHighlandsTookTheAccount(false);
}

TEST_P(SeveralWorlds, AKeptSaveIsDroppedEvenAfterThePlayerLeftTheWorldThatTookIt) {
    KeptSaveAfterHighlandsTookTheAccount(true);
}

// The same kept save, with the lease still Meadow's, is written as before.
TEST_P(SeveralWorlds, AKeptSaveIsWrittenWhileTheLeaseIsStillThisWorlds) {
    ASSERT_NO_FATAL_FAILURE(HeroPlaysInMeadowWithASaveKept());
    heldSave_->Release();
    EXPECT_EQ(Count("SELECT sum(amount) FROM character_inventory WHERE character = 'Hero' AND name "
                    "= 'Stone'"),
              3);
    EXPECT_FALSE(server(0).log->ContainsFragment(LogLevel::Error, "dropped"));
}

TEST_P(SeveralWorlds, EachWorldKeepsItsOwnChestsFurnacesAndStructures) {
    Database& meadow = *server(0).database;
    Database& highlands = *server(1).database;
    ASSERT_TRUE(meadow.SaveStorage({"Chest", {DefinedSlot("Stone", 1)}}, true));
    ASSERT_TRUE(highlands.SaveStorage({"Chest", {{}, DefinedSlot("Stone", 5)}}, true));
    ASSERT_TRUE(meadow.SaveFurnace({"Oven", {DefinedSlot("Stone", 2), {}, {}}}, true));
    Database::structures wall;
    wall.name = "Wall";
    ASSERT_TRUE(meadow.SaveStructures({wall, wall}));
    ASSERT_TRUE(highlands.SaveStructures({wall}));

    EXPECT_EQ(meadow.LoadStorage("Chest", 2), (std::vector<ItemSlot>{DefinedSlot("Stone", 1), {}}));
    EXPECT_EQ(highlands.LoadStorage("Chest", 2),
              (std::vector<ItemSlot>{{}, DefinedSlot("Stone", 5)}));
    EXPECT_EQ((*meadow.LoadFurnace("Oven"))[0], DefinedSlot("Stone", 2));
    EXPECT_EQ((*highlands.LoadFurnace("Oven"))[0], std::nullopt);
    // Each save rewrites only its own world's structures.
    EXPECT_EQ(meadow.LoadStructures()->size(), 2u);
    EXPECT_EQ(highlands.LoadStructures()->size(), 1u);
    ASSERT_TRUE(highlands.SaveStructures({}));
    EXPECT_EQ(meadow.LoadStructures()->size(), 2u);
    EXPECT_EQ(Count("SELECT count(*) FROM worlds"), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, SeveralWorlds, EveryStore(), StoreName);

// A file from before there were several worlds: its chests, furnaces and structures are
// taken over by the first world that opens it, once; a second world starts empty, and
// the old tables stay as they were for an older build.
TEST(SeveralWorldsUpgrade, TheFirstWorldOnAnOldFileTakesOverItsObjectsOnce) {
    TempFolder folder;
    {
        SQLite::Database file(folder.path() / "Database.sqlite",
                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        file.exec(
            "CREATE TABLE storages (storage varchar, slot integer, name varchar, amount integer, "
            "ammo integer, durability integer)");
        file.exec("INSERT INTO storages VALUES ('Chest', 0, 'Stone', 3, 0, 0)");
        file.exec(
            "CREATE TABLE structures (name varchar, x float, y float, z float, xrotation float, "
            "yrotation float, zrotation float)");
        file.exec("INSERT INTO structures VALUES ('Wall', 1, 2, 3, 0, 90, 0)");
    }
    auto open = [&](const char* world) {
        auto peer = std::make_unique<KestrowPeer>(world, folder.path());
        peer->database->worldName = world;
        peer->database->Connect();
        EXPECT_TRUE(peer->database->connected());
        return peer;
    };
    auto first = open("Meadow");
    EXPECT_EQ(first->database->LoadStorage("Chest", 1),
              (std::vector<ItemSlot>{DefinedSlot("Stone", 3)}));
    EXPECT_EQ(first->database->LoadStructures()->size(), 1u);
    EXPECT_TRUE(first->log->Contains(LogLevel::Info,
                                     "Database: world Meadow takes over 2 chest, furnace and "
                                     "structure row(s) stored before there were several worlds"));
    auto second = open("Highlands");
    EXPECT_EQ(second->database->LoadStorage("Chest", 1), (std::vector<ItemSlot>{{}}));
    EXPECT_EQ(second->database->LoadStructures()->size(), 0u);
    first.reset();
    auto again = open("Meadow");
    EXPECT_FALSE(again->log->ContainsFragment(LogLevel::Info, "takes over"));
    EXPECT_EQ(again->database->store().Query<Database::storages>("").size(), 1u)
        << "the old table keeps its row";
}

}  // namespace
}  // namespace kestrow::testing
