// The database's writer thread on a real file: a read waits for the queued writes of
// what it reads and for nothing else, a close finishes every queued write, and a write
// that fails on the writer is logged and leaves the next one free to succeed. The
// writer's gate holds queued writes back, so every interleaving here is forced.
#include <gtest/gtest.h>

#include <string>

#include "DatabaseFixture.h"

using namespace kestrow;

namespace {

CharacterSnapshot Character(const std::string& name) {
    CharacterSnapshot s;
    s.row.name = name;
    s.row.account = "alice";
    s.row.classname = "Warrior";
    return s;
}

class WriteBehind : public DatabaseFixture {
  protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(Connected().connected());
        for (const char* name : {"Bob", "Eve"})
            ASSERT_TRUE(db->CharacterSave(Character(name), false, true));
    }
    int64_t Online(const std::string& name) {
        return Count("SELECT online FROM characters WHERE name = '" + name + "'");
    }
};

// What only a file does.
class WriteBehindOnFile : public WriteBehind {};
// What only a server does.
class WriteBehindOnServer : public WriteBehind {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stores, WriteBehind, EveryStore(), StoreName);
INSTANTIATE_TEST_SUITE_P(Server, WriteBehindOnServer, ::testing::Values(StoreKind::Postgres),
                         StoreName);

// The server restarted or the network broke: the save is kept, as for a locked file, and
// the retry opens the connection anew and writes it; the frame's reads reconnect too.
TEST_P(WriteBehindOnServer, ALostConnectionIsLoggedKeptAndWrittenOnceConnectedAgain) {
    schema.CutConnections();
    db->CharacterSetOnline("Bob");
    EXPECT_FALSE(db->Flush()) << "the writer stops at the write it keeps";
    EXPECT_TRUE(log.ContainsFragment(
        LogLevel::Error, "Database: cannot write: online flag of Bob not written (attempt 1): "));
    EXPECT_FALSE(db->acceptsLogins());
    EXPECT_EQ(Online("Bob"), 0);
    db->writer().Retry();
    EXPECT_TRUE(db->Flush());
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "Database: reconnected to postgresql://"));
    EXPECT_FALSE(db->writeHealth().cannotWrite);
    EXPECT_EQ(Online("Bob"), 1);
    bool failed = true;
    EXPECT_TRUE(db->CharacterRow("Bob", &failed)->online);
    EXPECT_FALSE(failed);
}

TEST_P(WriteBehind, AReadWaitsForTheQueuedWritesOfWhatItReadsAndForNothingElse) {
    DatabaseWriter& writer = db->writer();
    writer.Hold();
    db->CharacterSetOnline("Bob");
    EXPECT_EQ(Online("Bob"), 0) << "held: not written yet";

    ASSERT_TRUE(db->CharacterRow("Eve"));
    EXPECT_TRUE(db->CharacterExists("Eve"));
    EXPECT_TRUE(writer.held()) << "a read of another character does not wait";
    EXPECT_EQ(writer.pending(), 1u);

    // Names ignore case, and so does the wait.
    std::optional<Database::characters> bob = db->CharacterRow("BOB");
    ASSERT_TRUE(bob);
    EXPECT_TRUE(bob->online) << "the read must see the write queued before it";
    EXPECT_EQ(writer.pending(), 0u);
}

TEST_P(WriteBehind, CloseFinishesEveryQueuedWriteFirst) {
    db->writer().Hold();
    db->CharacterSetOnline("Bob");
    db->CharacterSetOnline("Eve");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters WHERE online = 1"), 0);
    db->Close();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters WHERE online = 1"), 2);

    // Closed, a write fails softly as before.
    EXPECT_FALSE(db->CharacterSave(Character("Cid"), false, true));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Database: CharacterSave Cid failed: not connected"));
}

TEST_P(WriteBehind, ASecondConnectWritesWhatTheFirstQueuedBeforeItReopens) {
    db->writer().Hold();
    db->CharacterSetOnline("Bob");
    db->Connect();
    ASSERT_TRUE(db->connected());
    EXPECT_EQ(Online("Bob"), 1);
    EXPECT_TRUE(db->CharacterRow("Bob")->online);
}

TEST_F(WriteBehindOnFile, AWriteThatFailsOnTheWriterIsLoggedKeptAndWrittenOnceTheLockIsGone) {
    db->Close();
    db->busyTimeoutMs = 1;  // the lock below is never let go while the write waits
    db->Connect();
    ASSERT_TRUE(db->connected());
    {
        SQLite::Database other = Open();
        other.exec("BEGIN IMMEDIATE");
        db->CharacterSetOnline("Bob");
        EXPECT_FALSE(db->Flush()) << "the writer stops at the write it keeps";
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "Database: CharacterLoad failed: database is locked"));
        EXPECT_TRUE(log.ContainsFragment(
            LogLevel::Error,
            "Database: cannot write: online flag of Bob not written (attempt 1): database is "
            "locked; kept in memory, next try in 1 s"));
        // A write whose outcome the caller waits for fails at once, with the writer's reason.
        EXPECT_FALSE(db->CharacterSave(Character("Bob"), true, true));
        EXPECT_NE(db->lastError().find("database is locked"), std::string::npos) << db->lastError();
        db->writer().Retry();
        EXPECT_FALSE(db->Flush());
        EXPECT_EQ(db->writeHealth().attempts, 2u);
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(Online("Bob"), 0);
    db->writer().Retry();
    EXPECT_TRUE(db->Flush());
    EXPECT_FALSE(db->writeHealth().cannotWrite);
    EXPECT_EQ(Online("Bob"), 1);
}

TEST_P(WriteBehind, AReadOrAFlushInsideASaveDoesNotWaitForThatSave) {
    bool seen = true;
    ASSERT_TRUE(db->CharacterSave(Character("Ann"), false, true, [&](const CharacterSnapshot&) {
        seen = db->CharacterExists("Ann");  // the frame's connection: not committed yet
        db->Flush();
    }));
    EXPECT_FALSE(seen);
    EXPECT_TRUE(db->CharacterExists("Ann"));
}

// A store away for long: the queue stops growing by what a later save writes anyway,
// and the server takes nobody new into a world it cannot keep, until the queue drains.
TEST_P(WriteBehind, TheQueueBoundIsLoggedOnceAndHoldsLoginsAndOnlineFlagsUntilItDrains) {
    db->writer().SetBound(4);
    db->writer().Hold();
    for (int i = 0; i < 5; ++i)
        db->QueueCharacterSaveMany(std::vector<CharacterSnapshot>{Character("Bob")}, true, "",
                                   false);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Database: the writer's queue holds 4 writes, its bound; "
                                       "logins, periodic saves and online flags wait until it "
                                       "drains"});
    EXPECT_FALSE(db->acceptsLogins());
    db->CharacterSetOnline("Eve");
    EXPECT_EQ(db->writer().pending(), 5u) << "the flag is left to the next save";

    db->writer().Release();
    EXPECT_TRUE(db->Flush());
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Database: the writer's queue drained below its bound"));
    EXPECT_TRUE(db->acceptsLogins());
    EXPECT_EQ(Online("Bob"), 1);
    EXPECT_EQ(Online("Eve"), 0);
}
