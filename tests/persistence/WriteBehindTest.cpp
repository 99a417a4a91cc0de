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
        ASSERT_TRUE(Connected().connected());
        for (const char* name : {"Bob", "Eve"})
            ASSERT_TRUE(db->CharacterSave(Character(name), false, true));
    }
    int64_t Online(const std::string& name) {
        return Count("SELECT online FROM characters WHERE name = '" + name + "'");
    }
};

}  // namespace

TEST_F(WriteBehind, AReadWaitsForTheQueuedWritesOfWhatItReadsAndForNothingElse) {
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

TEST_F(WriteBehind, CloseFinishesEveryQueuedWriteFirst) {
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

TEST_F(WriteBehind, ASecondConnectWritesWhatTheFirstQueuedBeforeItReopens) {
    db->writer().Hold();
    db->CharacterSetOnline("Bob");
    db->Connect();
    ASSERT_TRUE(db->connected());
    EXPECT_EQ(Online("Bob"), 1);
    EXPECT_TRUE(db->CharacterRow("Bob")->online);
}

TEST_F(WriteBehind, AWriteThatFailsOnTheWriterIsLoggedKeptAndWrittenOnceTheLockIsGone) {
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

TEST_F(WriteBehind, AReadOrAFlushInsideASaveDoesNotWaitForThatSave) {
    bool seen = true;
    ASSERT_TRUE(db->CharacterSave(Character("Ann"), false, true, [&](const CharacterSnapshot&) {
        seen = db->CharacterExists("Ann");  // the frame's connection: not committed yet
        db->Flush();
    }));
    EXPECT_FALSE(seen);
    EXPECT_TRUE(db->CharacterExists("Ann"));
}
