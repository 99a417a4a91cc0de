// Leaving the world and keeping it: the delayed disconnect on the world clock, the
// periodic save, the last save of a deliberate shutdown and a restart that loads the
// last save. A server world and client worlds over loopback, a real database file.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/PlayerMovement.h"
#include "support/KestrowSession.h"
#include "support/WorldStepper.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

namespace kestrow::testing {
namespace {

// Client 0 ("alice") plays "Aragorn"; the server's clock is past the first combat
// logout delay, so a player who never fought may leave at once.
class LeavingAndSaving : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.StartServer());
        session.StepFor(6);
        ASSERT_TRUE(session.Play(0, "alice", "Aragorn"));
        player = session.ServerPlayer("Aragorn");
        ASSERT_NE(player, nullptr);
    }

    KestrowPeer& server() { return session.server(); }
    // The server's frames without its clients'.
    WorldStepper serverAlone() {
        return WorldStepper({server().world.get()}, KestrowSession::kFrameCap);
    }
    // Moves the server's player the way the game does: a warp, which the owner's
    // client follows, so the next moves it sends start from there.
    void MoveTo(const Vector3& position) { player->movement->Warp(position); }
    int64_t Online() {
        return session.Count("SELECT online FROM characters WHERE name = 'Aragorn'");
    }
    double StoredX() {
        return session.OpenFile()
            .execAndGet("SELECT x FROM characters WHERE name = 'Aragorn'")
            .getDouble();
    }
    // Steps the server alone until it has seen client 0's connection drop.
    void AwaitDrop() {
        serverAlone().StepUntil(
            [&] { return server().log->ContainsFragment(LogLevel::Info, "OnServerDisconnect"); });
        ASSERT_TRUE(server().log->Contains(LogLevel::Info, "OnServerDisconnect connection(1)"));
    }

    KestrowSession session{2};
    Player* player = nullptr;
};

TEST_F(LeavingAndSaving, PlayerWhoFoughtStaysForTheRestOfTheDelayThenIsSavedOffline) {
    player->combat->DealDamageAt(*player, 10, player->transform().position(), {0, 1, 0}, nullptr);
    const double fought = server().world->time();
    session.StepFor(1);
    session.client(0).manager->StopClient();
    AwaitDrop();
    EXPECT_NE(server().manager->pendingDisconnects(), 0u);

    // Still in the world: it counts as logged in (the refused login still checked the
    // password and recorded the time), and a save in between stores it online.
    const int64_t lastLogin = session.Count("SELECT lastlogin FROM accounts");
    ASSERT_TRUE(session.StartClient(1, "alice", "secret"));
    ASSERT_TRUE(session.AwaitOffline(1));
    EXPECT_EQ(session.LastClientError(1), "already logged in");
    EXPECT_GT(session.Count("SELECT lastlogin FROM accounts"), lastLogin);
    server().manager->Save();
    EXPECT_EQ(Online(), 1);
    while (server().world->time() < fought + 4.9)
        session.Step();
    EXPECT_EQ(session.ServerPlayer("Aragorn"), player);
    EXPECT_FALSE(server().log->Contains(LogLevel::Info, "saved:Aragorn"));

    while (server().world->time() < fought + 5.1)
        session.Step();
    session.FlushServer();
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "saved:Aragorn"));
    EXPECT_EQ(Online(), 0);
    EXPECT_EQ(session.ServerPlayer("Aragorn"), nullptr);
    EXPECT_TRUE(server().world->FindObjectsOfType<Player>().empty());
    EXPECT_EQ(server().manager->pendingDisconnects(), 0u);
    ASSERT_TRUE(session.LogIn(1, "alice"));  // gone, so the account may log in again
}

TEST_F(LeavingAndSaving, PlayerWithoutRecentCombatIsSavedAndRemovedOnTheNextFrame) {
    MoveTo({12, 0, -3});
    session.client(0).manager->StopClient();
    AwaitDrop();
    EXPECT_EQ(session.ServerPlayer("Aragorn"), player);  // the frame of the drop
    serverAlone().Step();
    session.FlushServer();
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "saved:Aragorn"));
    EXPECT_EQ(session.ServerPlayer("Aragorn"), nullptr);
    EXPECT_EQ(Online(), 0);
    EXPECT_EQ(StoredX(), 12);
}

TEST_F(LeavingAndSaving, ConnectionDroppedInTheLobbyLeavesItOnTheNextFrameWithoutASave) {
    ASSERT_TRUE(session.LogIn(1, "bob"));
    ASSERT_EQ(server().manager->lobby.size(), 1u);
    const int64_t rows = session.Count("SELECT COUNT(*) FROM characters");
    session.client(1).manager->StopClient();
    serverAlone().StepUntil(
        [&] { return server().log->Contains(LogLevel::Info, "OnServerDisconnect connection(2)"); });
    EXPECT_EQ(server().manager->lobby.size(), 1u);
    serverAlone().Step();
    EXPECT_TRUE(server().manager->lobby.empty());
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters"), rows);
    EXPECT_FALSE(server().log->ContainsFragment(LogLevel::Info, "saved"));
}

TEST_F(LeavingAndSaving, PeriodicSaveStoresEveryOnlinePlayerEverySaveInterval) {
    // The first save falls 60 s after the server started, then every 60 s.
    const double started = 0;  // the fixture's server started with its clock
    MoveTo({3, 0, 4});
    while (server().world->time() < started + 59.9)
        session.Step();
    EXPECT_FALSE(server().log->ContainsFragment(LogLevel::Info, "player(s)"));
    EXPECT_EQ(StoredX(), 0);
    while (server().world->time() < started + 60.1)
        session.Step();
    session.FlushServer();
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "saved 1 player(s)"));
    EXPECT_EQ(StoredX(), 3);
    EXPECT_EQ(Online(), 1);

    MoveTo({8, 0, 4});
    while (server().world->time() < started + 120.1)
        session.Step();
    session.FlushServer();
    const auto infos = server().log->Texts(LogLevel::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "saved 1 player(s)"), 2);
    EXPECT_EQ(StoredX(), 8);
}

TEST_F(LeavingAndSaving, StoppingTheServerKeepsTheLastPeriodicSaveForTheNextStart) {
    MoveTo({3, 0, 4});
    while (server().world->time() < 59.5)
        session.Step();
    player->health->SetCurrent(42);  // recovery would fill it up again over a minute
    while (server().world->time() < 60.1)
        session.Step();
    session.FlushServer();
    ASSERT_TRUE(server().log->Contains(LogLevel::Info, "saved 1 player(s)"));
    const int64_t storedHealth = session.Count("SELECT health FROM characters");
    EXPECT_LT(storedHealth, 50);
    MoveTo({9, 0, 9});  // after the save: lost with the stop

    ASSERT_TRUE(session.RestartServer());
    EXPECT_EQ(Online(), 1);  // nothing reset it
    ASSERT_TRUE(session.AwaitOffline(0));
    ASSERT_TRUE(session.LogIn(0, "alice"));
    ASSERT_TRUE(session.Select(0, 0));
    Player* loaded = session.ServerPlayer("Aragorn");
    ASSERT_NE(loaded, nullptr);
    // The session's world has no ground, so the loaded player has begun to fall.
    EXPECT_EQ(loaded->transform().position().x, 3);
    EXPECT_EQ(loaded->transform().position().z, 4);
    EXPECT_EQ(loaded->health->current(), storedHealth);
}

// A deliberate shutdown (SIGINT or SIGTERM on the dedicated server) saves every
// player in the world as offline, those waiting out their logout delay too.
TEST_F(LeavingAndSaving, ShutdownSaveStoresEveryPlayerOffline) {
    ASSERT_TRUE(session.Play(1, "bob", "Boromir"));
    Player* boromir = session.ServerPlayer("Boromir");
    boromir->combat->DealDamageAt(*boromir, 1, {}, {0, 1, 0}, nullptr);
    session.client(1).manager->StopClient();
    ASSERT_TRUE(session.StepUntil([&] { return server().manager->pendingDisconnects() == 1; }));
    MoveTo({7, 0, 7});

    server().manager->SaveOnShutdown();
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "saved 2 player(s) on shutdown"));
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters WHERE online = 1"), 0);
    EXPECT_EQ(StoredX(), 7);
}

// A save that meets a locked file rolls back, logs, and the server plays on; the next
// periodic save gets through.
TEST_F(LeavingAndSaving, SaveThatFailsIsRolledBackAndTheNextOneSucceeds) {
    MoveTo({5, 0, 5});
    {
        SQLite::Database other = session.OpenFile();
        other.exec("BEGIN IMMEDIATE");
        while (server().world->time() < 60.1)
            session.Step();
        session.FlushServer();
        EXPECT_TRUE(server().log->ContainsFragment(
            LogLevel::Error, "Database: cannot write: periodic save of 1 player(s)"));
        EXPECT_TRUE(server().log->ContainsFragment(LogLevel::Error, "database is locked"));
        EXPECT_FALSE(server().log->ContainsFragment(LogLevel::Info, "player(s)"));
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(StoredX(), 0);
    EXPECT_TRUE(server().server().active());
    EXPECT_TRUE(session.client(0).client().isConnected());
    while (server().world->time() < 120.1)
        session.Step();
    session.FlushServer();
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "saved 1 player(s)"));
    EXPECT_EQ(StoredX(), 5);
}

}  // namespace
}  // namespace kestrow::testing
