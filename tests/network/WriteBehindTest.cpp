// The server's saves written off the frame, with a server and a client over loopback and
// a real database file: the frame only copies what it saves, a logout save queued behind
// a periodic save is what the next select loads and what stays in the file, a periodic
// save due while the last one is still being written is skipped, and a stop writes every
// save still queued. The writer's gate holds the queued saves back, so each
// interleaving is forced rather than timed.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/PlayerMovement.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {
namespace {

// Client 0 ("alice") plays "Hero"; client 1 logs in as "bob" where a test needs it.
class WriteBehind : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.StartServer());
        session.StepFor(6);  // past the first combat logout delay
        ASSERT_TRUE(session.Play(0, "alice", "Hero"));
        ASSERT_NE(Hero(), nullptr);
    }

    KestrowPeer& server() { return session.server(); }
    DatabaseWriter& writer() { return server().database->writer(); }
    // Holds the writer with nothing of its own still being written, so what it holds is
    // exactly what the test hands in next.
    void HoldWriter() {
        session.FlushServer();
        writer().Hold();
    }
    // Lets the writer go and waits until it is done, so the frames that follow find every
    // write finished whatever the machine's speed.
    void ReleaseWriter() {
        writer().Release();
        session.FlushServer();
    }
    Player* Hero() { return session.ServerPlayer("Hero"); }
    // The stored x without waiting for the writer, as another program sees the file now.
    double StoredXNow() {
        SQLite::Database file(session.serverFolder() / "Database.sqlite", SQLite::OPEN_READONLY);
        return file.execAndGet("SELECT x FROM characters WHERE name = 'Hero'").getDouble();
    }
    size_t Lines(const std::string& text) {
        const auto infos = server().log->Texts(LogLevel::Info);
        return static_cast<size_t>(std::count(infos.begin(), infos.end(), text));
    }

    KestrowSession session{2};
};

TEST_F(WriteBehind, ALogoutSaveQueuedBehindAPeriodicSaveIsWhatTheNextSelectLoads) {
    Hero()->movement->Warp({3, 0, 3});
    HoldWriter();
    server().manager->Save();  // the frame copies; nothing is written yet
    EXPECT_EQ(StoredXNow(), 0);
    EXPECT_FALSE(server().log->Contains(LogLevel::Info, "saved 1 player(s)"));

    Hero()->movement->Warp({8, 0, 8});
    session.client(0).manager->StopClient();
    ASSERT_TRUE(session.StepUntil([&] { return Hero() == nullptr; }));
    EXPECT_TRUE(writer().held()) << "leaving reads nothing the queued saves hold";
    EXPECT_EQ(StoredXNow(), 0) << "both saves still queued, the newer behind the older";

    // The login's own record would wait behind the periodic save (the frame does not),
    // so the writer is let go here and writes both saves in the order handed in.
    ReleaseWriter();
    ASSERT_TRUE(session.AwaitOffline(0));
    ASSERT_TRUE(session.LogIn(0, "alice"));
    ASSERT_TRUE(session.Select(0, 0));
    ASSERT_NE(Hero(), nullptr);
    EXPECT_EQ(Hero()->transform().position().x, 8) << "the logout state, not the periodic one";
    EXPECT_EQ(session.Count("SELECT x FROM characters WHERE name = 'Hero'"), 8);
    EXPECT_EQ(session.Count("SELECT online FROM characters WHERE name = 'Hero'"), 1);
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "saved 1 player(s)"));
    EXPECT_TRUE(server().log->Contains(LogLevel::Info, "saved:Hero"));
}

TEST_F(WriteBehind,
       ALoginDuringAPeriodicSaveIsAnsweredOnceItsRecordIsWrittenWithoutStallingAFrame) {
    HoldWriter();
    server().manager->Save();
    const size_t queued = writer().pending();
    ASSERT_TRUE(session.StartClient(1, "bob", "secret"));  // a new account: its row is written
    ASSERT_TRUE(session.StepUntil([&] { return writer().pending() > queued; }))
        << "the password check is done and the account's row handed in";
    for (int i = 0; i < 10; ++i)
        session.Step();
    EXPECT_TRUE(writer().held()) << "no frame waited for the periodic save";
    EXPECT_EQ(server().authenticator->pendingLogins(), 1u);
    EXPECT_TRUE(server().manager->lobby.size() == 0u);

    ReleaseWriter();
    ASSERT_TRUE(
        session.StepUntil([&] { return session.client(1).manager->state == NetworkState::Lobby; }));
    EXPECT_EQ(server().authenticator->pendingLogins(), 0u);
    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM accounts WHERE name = 'bob'"), 1);
}

TEST_F(WriteBehind, ACreateAndADeleteDuringAPeriodicSaveAreAnsweredOnceWritten) {
    ASSERT_TRUE(session.LogIn(1, "bob"));
    ASSERT_TRUE(session.Create(1, "Gimli"));
    for (const bool create : {true, false}) {
        HoldWriter();
        server().manager->Save();
        const size_t queued = writer().pending();
        session.client(1).manager->charactersAvailableMsg.reset();
        if (create)
            ASSERT_TRUE(session.client(1).client().Send(CharacterCreateMsg{"Legolas", 0}));
        else
            ASSERT_TRUE(session.client(1).client().Send(CharacterDeleteMsg{0}));
        ASSERT_TRUE(session.StepUntil([&] { return writer().pending() > queued; }));
        for (int i = 0; i < 10; ++i)
            session.Step();
        EXPECT_TRUE(writer().held()) << "no frame waited for the periodic save";
        EXPECT_FALSE(session.client(1).manager->charactersAvailableMsg) << "not written yet";

        ReleaseWriter();
        ASSERT_TRUE(session.StepUntil(
            [&] { return session.client(1).manager->charactersAvailableMsg.has_value(); }));
        EXPECT_EQ(session.ListedNames(1), create ? std::vector<std::string>({"Gimli", "Legolas"})
                                                 : std::vector<std::string>({"Legolas"}));
    }
    EXPECT_TRUE(session.ClientErrors(1).empty());
}

TEST_F(WriteBehind, APeriodicSaveDueWhileTheLastIsStillBeingWrittenIsSkipped) {
    HoldWriter();
    server().manager->Save();
    server().manager->Save();
    EXPECT_TRUE(server().log->Contains(
        LogLevel::Warning, "Save skipped: the last periodic save is still being written"));
    session.FlushServer();
    EXPECT_EQ(Lines("saved 1 player(s)"), 1u);

    Hero()->movement->Warp({5, 0, 5});
    server().manager->Save();  // the last one is done: this one goes out
    session.FlushServer();
    EXPECT_EQ(Lines("saved 1 player(s)"), 2u);
    EXPECT_EQ(StoredXNow(), 5);
}

TEST_F(WriteBehind, AStopWritesEverySaveStillQueued) {
    Hero()->movement->Warp({4, 0, 4});
    HoldWriter();
    server().manager->Save();
    EXPECT_EQ(StoredXNow(), 0);
    ASSERT_TRUE(session.RestartServer());  // the old server's database closes on the way
    EXPECT_EQ(StoredXNow(), 4);
}

}  // namespace
}  // namespace kestrow::testing
