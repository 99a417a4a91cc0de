// Online backups of a dedicated server's database, taken on the keeper's worker while
// bots play: the copy opens, passes the integrity check and holds what was saved
// before it; the newest few are kept; a failure is logged and counted.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BackupKeeper.h"
#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "persistence/DatabaseBackup.h"
#include "persistence/RecordStore.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "support/Stepping.h"

namespace kestrow::testing {
namespace {

// Runs a dedicated server and its bots in one process, all stepped by hand, and drives the backup
// keeper through its public calls. Start launches the server, fetches the keeper from the world's
// services and points the bots at the server's port. A test then calls Request, steps frames until
// the status no longer says running, and reads counters, paths and summary from that status.
// Request has to come after Start, since the keeper pointer is null until then.
struct ServerBackups : ::testing::Test {
    TempFolder serverData, botData;
    World server{WorldOptions{.name = "server", .dataFolder = serverData.path()}};
    std::vector<std::unique_ptr<Bot>> bots;
    BackupKeeper* keeper = nullptr;

    void Start(int keep, int botCount) {
        LaunchOptions options;
        // Port 0 makes the system pick a free port, so the bots below read the real one from the
        // running server.
        options.port = 0;
        options.backupKeep = keep;
        ASSERT_TRUE(DedicatedServer(options).Start(server));
        keeper = server.service<BackupKeeper>();
        ASSERT_NE(keeper, nullptr);
        BotOptions botOptions;
        botOptions.port = NetworkManagerKestrow::Of(server)->server().port();
        botOptions.dataFolder = botData.path();
        for (int i = 1; i <= botCount; ++i) {
            bots.push_back(std::make_unique<Bot>(i, botOptions));
            ASSERT_TRUE(bots.back()->Start());
        }
    }

    void Frame() {
        server.Step(kFrame);
        for (auto& bot : bots)
            bot->Step(kFrame);
    }

    // Frames go on (the bots play, the server saves) until the running copy is applied.
    bool FramesUntilBackupDone(int cap = 100000) {
        // The status is read before a frame is stepped, so a finished copy costs no frame. The cap
        // of 100000 frames at 0.02 s is 2000 s of world time, which turns a hang into a failed
        // test.
        for (int i = 0; i < cap && keeper->status().running; ++i)
            Frame();
        // Reading the status again, not comparing i with cap, also accepts a copy that finishes in
        // the very last frame.
        return !keeper->status().running;
    }

    // Reads the live database and a copy through the same kind of store, so the two maps can be
    // compared row by row. Deleted characters are left out.
    std::map<std::string, records::characters> Characters(const std::filesystem::path& file) {
        RecordStore store(server.log());
        EXPECT_TRUE(store.Open(file));
        std::map<std::string, records::characters> rows;
        for (auto& row : store.Query<records::characters>("WHERE deleted = 0"))
            rows[row.name] = row;
        return rows;
    }
};

TEST_F(ServerBackups, ACopyTakenWhileTwentyBotsPlayHoldsEveryCharacterSavedBeforeIt) {
    Start(3, 20);
    for (int i = 0; i < 4000 && Player::onlinePlayers(server).size() < 20; ++i)
        Frame();
    ASSERT_EQ(Player::onlinePlayers(server).size(), 20u);
    // Save, then Flush, then the read: `saved` must hold what is in the file before the backup is
    // requested, or the comparison below has no firm baseline.
    NetworkManagerKestrow::Of(server)->Save();
    Database::singleton(server)->Flush();
    const auto saved = Characters(Database::singleton(server)->path());
    ASSERT_EQ(saved.size(), 20u);

    ASSERT_TRUE(keeper->Request());
    // The periodic save keeps writing while the copy is taken.
    NetworkManagerKestrow::Of(server)->Save();
    ASSERT_TRUE(FramesUntilBackupDone());
    ASSERT_EQ(keeper->status().succeeded, 1u) << keeper->status().lastError;

    const std::filesystem::path copy = keeper->status().lastGoodFile;
    EXPECT_EQ(copy.parent_path(), serverData.path() / "backups");
    EXPECT_EQ(DatabaseBackup::IntegrityProblem(copy), "");
    // One file: nothing of a write-ahead log to carry along when restoring it.
    EXPECT_FALSE(std::filesystem::exists(copy.string() + "-wal"));
    const auto backedUp = Characters(copy);
    // Goes one way, from saved to copy. The save made after the request may already be in the
    // copy, so a later lastsaved passes and an earlier one fails; the account has to match
    // exactly.
    for (const auto& [name, row] : saved) {
        ASSERT_TRUE(backedUp.count(name)) << name;
        EXPECT_GE(backedUp.at(name).lastsaved.ticks, row.lastsaved.ticks) << name;
        EXPECT_EQ(backedUp.at(name).account, row.account) << name;
    }
    EXPECT_NE(keeper->Summary().find("1 good, 0 failed, last good"), std::string::npos)
        << keeper->Summary();
}

TEST_F(ServerBackups, OnlyTheNewestCopiesStayAndOtherFilesAreLeftAlone) {
    Start(2, 0);
    const auto folder = serverData.path() / "backups";
    std::filesystem::create_directories(folder);
    // A real database file, put there before the first backup, so it is present while four copies
    // are made and two are removed.
    const auto operatorsOwn = folder / "Database-before-upgrade.sqlite";
    std::filesystem::copy_file(Database::singleton(server)->path(), operatorsOwn);
    std::vector<std::filesystem::path> made;
    // Each copy has to finish before the next request, which would otherwise be refused. With keep
    // = 2, made[0] and made[1] go and made[2] and made[3] stay.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(keeper->Request());
        ASSERT_TRUE(FramesUntilBackupDone());
        made.push_back(keeper->status().lastGoodFile);
    }
    const auto copies = DatabaseBackup::Copies(Database::singleton(server)->path(), folder);
    EXPECT_EQ(copies, (std::vector<std::filesystem::path>{made[2], made[3]}));
    for (const auto& copy : copies)
        EXPECT_EQ(DatabaseBackup::IntegrityProblem(copy), "");
    EXPECT_TRUE(std::filesystem::exists(operatorsOwn));
    // Counts the copies made, not the ones still on disk: 4, though 2 remain.
    EXPECT_EQ(keeper->status().succeeded, 4u);
}

TEST_F(ServerBackups, ASecondRequestWhileOneRunsIsRefused) {
    Start(2, 0);
    ASSERT_TRUE(keeper->Request());
    std::string why;
    // No frame is stepped between the two requests, so the first one is still marked as running.
    EXPECT_FALSE(keeper->Request(&why));
    EXPECT_EQ(why, "a backup is already running");
    ASSERT_TRUE(FramesUntilBackupDone());
    // Still 1 after the wait: the refused request was not queued for later.
    EXPECT_EQ(keeper->status().succeeded, 1u);
}

TEST_F(ServerBackups, AFailedCopyIsLoggedCountedAndKeepsTheLastGoodOne) {
    Start(2, 0);
    ASSERT_TRUE(keeper->Request());
    ASSERT_TRUE(FramesUntilBackupDone());
    const auto good = keeper->status().lastGoodFile;
    // The folder cannot be made: a file stands where it should be.
    std::filesystem::rename(serverData.path() / "backups", serverData.path() / "kept");
    { std::ofstream(serverData.path() / "backups") << "not a folder"; }
    // Starts after the good backup, so an error found in it belongs to the second attempt.
    LogCapture capture(server.log());
    // The request itself is accepted; the failure shows up later, in the status.
    ASSERT_TRUE(keeper->Request());
    ASSERT_TRUE(FramesUntilBackupDone());
    EXPECT_EQ(keeper->status().failed, 1u);
    EXPECT_EQ(keeper->status().lastGoodFile, good);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, "backup failed: "));
    EXPECT_NE(keeper->Summary().find("1 good, 1 failed"), std::string::npos);
    EXPECT_NE(keeper->Summary().find("last attempt failed"), std::string::npos);
}

TEST_F(ServerBackups, TheScheduleRunsOnTheWorldClock) {
    // Starts the server directly, because the fixture's Start does not set an interval.
    LaunchOptions options;
    options.port = 0;
    options.backupInterval = 30;
    ASSERT_TRUE(DedicatedServer(options).Start(server));
    keeper = server.service<BackupKeeper>();
    server.Advance(29);
    // Adds the counter and the running flag, so 0 means that no copy has finished and none is
    // under way.
    EXPECT_EQ(keeper->status().succeeded + keeper->status().running, 0u);
    // 29 + 1.5 = 30.5 s passes the 30 s interval once. The copy may end within these frames, so
    // the next check accepts running or done.
    server.Advance(1.5);
    ASSERT_TRUE(keeper->status().running || keeper->status().succeeded == 1);
    ASSERT_TRUE(FramesUntilBackupDone());
    EXPECT_EQ(keeper->status().succeeded, 1u);
}

}  // namespace
}  // namespace kestrow::testing
