// The console's upkeep commands against a real server world and database file:
// backup (its copy taken off the frame), navbudget, and what status says of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OperatorSession.h"
#include "app/BackupKeeper.h"
#include "persistence/DatabaseBackup.h"
#include "platform/navigation/Navigation.h"

namespace kestrow::testing {
namespace {

// True when at least one line contains the fragment anywhere, so a test needs to know neither the
// line's position nor the rest of its text. An empty answer gives false.
bool Says(const std::vector<std::string>& lines, const std::string& fragment) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    });
}

struct Upkeep : ::testing::Test {
    OperatorSession ops;
    void SetUp() override {
        ASSERT_TRUE(ops.Start());
        ASSERT_TRUE(ops.Play(1, "joe", "Joe"));
        ops.session.StepFor(1);
    }
    World& world() { return *ops.session.server().world; }
};

TEST_F(Upkeep, BackupFromTheConsoleWritesACheckedCopyThatStatusReports) {
    EXPECT_TRUE(Says(ops.Console("status"), "backups: 0 good, 0 failed, none good yet"));
    EXPECT_TRUE(Says(ops.Console("backup"), "backup started into "));
    // Relies on the first backup still running after the frame that Console steps, so the second
    // request is refused rather than queued.
    EXPECT_TRUE(Says(ops.Console("backup"), "no backup: a backup is already running"));
    BackupKeeper& keeper = BackupKeeper::Of(world());
    // Frames must keep stepping for the backup to be seen finishing. The bound turns one that
    // never ends into a failed assertion below instead of a hang.
    for (int i = 0; i < 100000 && keeper.status().running; ++i)
        ops.session.Step();
    ASSERT_EQ(keeper.status().succeeded, 1u) << keeper.status().lastError;
    EXPECT_EQ(DatabaseBackup::IntegrityProblem(keeper.status().lastGoodFile), "");
    const auto status = ops.Console("status");
    EXPECT_TRUE(Says(status, "backups: 1 good, 0 failed, last good ")) << status.back();
    EXPECT_TRUE(Says(status, "saves: "));
    EXPECT_TRUE(Says(ops.Console("backup now"), "usage: backup"));
}

TEST_F(Upkeep, NavbudgetShowsAndSetsTheSearchBudgetWithinItsBounds) {
    // Must come before Navigation::Of, after which the same command reports a budget.
    EXPECT_TRUE(Says(ops.Console("navbudget"), "this world has no navigation"));
    Navigation& navigation = Navigation::Of(world());
    // The rows run in order against one world: 800 set by the second row must survive the four
    // refused lines (15 is below 16, 70000 above 65535, then trailing letters and a second
    // argument) until 16, the lowest accepted value, replaces it.
    struct Case {
        const char* line;
        const char* answer;
        int budget;  // after the command
    } cases[] = {
        {"navbudget", "navigation search budget: 4096 nodes", 4096},
        {"navbudget 800", "navigation search budget: 800 nodes", 800},
        {"navbudget 15", "usage: navbudget [NODES] (16 to 65535)", 800},
        {"navbudget 70000", "usage: navbudget", 800},
        {"navbudget 12x", "usage: navbudget", 800},
        {"navbudget 1 2", "usage: navbudget", 800},
        {"navbudget 16", "navigation search budget: 16 nodes", 16},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Says(ops.Console(c.line), c.answer)) << c.line;
        // Reads the setting itself, so a refusal that still changed the budget would fail here.
        EXPECT_EQ(navigation.settings.searchBudget, c.budget) << c.line;
    }
}

}  // namespace
}  // namespace kestrow::testing
