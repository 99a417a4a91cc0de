// The ring behind the log console: the newest lines of every world, numbered, with
// their level and world, from any thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/LogRing.h"
#include "platform/engine/Logger.h"

namespace kestrow {
namespace {

TEST(LogRing, KeepsTheNewestLinesOfEveryWorldInOrder) {
    // Room for three of the four lines below, so "one" is pushed out and lines[0] is "two".
    LogRing ring(3);
    ring.AttachToProcess();
    Logger a("alpha"), b("beta");
    a.Info("one");
    b.Warning("two");
    a.Error("three");
    b.Info("four");
    const auto lines = ring.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "two");
    EXPECT_EQ(lines[0].world, "beta");
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[2].text, "four");
    // A number belongs to the line, not to its slot: "two", "three" and "four" were written in a
    // row, so the last is 2 above the first.
    EXPECT_EQ(lines[2].number, lines[0].number + 2);
    const auto after = ring.LinesAfter(lines[1].number);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].text, "four");
}

TEST(LogRing, LinesFromManyThreadsAllArriveOnce) {
    // Far more room than the 4 * 250 = 1000 lines, so a missing one was lost, not pushed out.
    LogRing ring(10000);
    ring.AttachToProcess();
    Logger log("threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log] {
            for (int i = 0; i < 250; ++i)
                log.Info("line");
        });
    for (auto& thread : threads)
        thread.join();
    size_t mine = 0;
    uint64_t last = 0;
    for (const auto& line : ring.Lines()) {
        // Counts by world, so a line from another logger in the process cannot upset the total.
        mine += line.world == "threads";
        // Strictly rising numbers rule out a line kept twice.
        EXPECT_GT(line.number, last);
        last = line.number;
    }
    EXPECT_EQ(mine, 1000u);
}

TEST(LogRing, AFilterTakesLevelsAndTextWithoutRegardToCase) {
    const LogRing::Line line{1, LogLevel::Warning, "12:00:00", "server", "Backup FAILED: disk"};
    const bool all[3] = {true, true, true};
    const bool errorsOnly[3] = {false, false, true};
    EXPECT_TRUE(LogRing::Passes(line, all, ""));
    EXPECT_TRUE(LogRing::Passes(line, all, "failed"));
    // "SERV" is not in the text: the filter searches the world name "server" too.
    EXPECT_TRUE(LogRing::Passes(line, all, "SERV"));
    EXPECT_FALSE(LogRing::Passes(line, all, "save"));
    // The empty filter accepts any text, so here the level alone turns the warning away.
    EXPECT_FALSE(LogRing::Passes(line, errorsOnly, ""));
}

}  // namespace
}  // namespace kestrow
