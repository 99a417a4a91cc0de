/*
 * Checks that a limiter passes on a capped number of lines a second and reports the rest as one
 * count. The times are handed in as plain numbers, and a LogCapture shows what reached the logger.
 */
#include <gtest/gtest.h>

#include "platform/engine/LogCapture.h"
#include "platform/engine/LogLimiter.h"

using namespace kestrow;

// Lines at the given times with a cap of 3 a second: which are written, and where the
// count of the left-out ones appears.
TEST(LogLimiter, WritesTheFirstLinesOfEachSecondAndCountsTheRest) {
    struct Case {
        const char* what;
        std::vector<double> times;
        std::vector<std::string> expected;  // "line N" or the count line
    };
    // In the last case the second opens at 0.5, so 1.2 is its fourth line and is dropped; 1.6 lies
    // past 1.5 and opens a new second, which writes the count first.
    const Case cases[] = {
        {"under the cap", {0, 0.5, 0.9}, {"line 0", "line 1", "line 2"}},
        {"over the cap in one second", {0, 0.1, 0.2, 0.3, 0.4}, {"line 0", "line 1", "line 2"}},
        {"the count comes with the next second",
         {0, 0.1, 0.2, 0.3, 0.4, 1.0},
         {"line 0", "line 1", "line 2", "peer: 2 log line(s) dropped", "line 5"}},
        {"a second counts from its first line",
         {0.5, 0.6, 0.7, 1.2, 1.6},
         {"line 0", "line 1", "line 2", "peer: 1 log line(s) dropped", "line 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Logger log("limited");
        LogCapture capture(log);
        LogLimiter limiter(3);
        for (size_t i = 0; i < c.times.size(); ++i)
            limiter.Write(log, LogLevel::Info, "line " + std::to_string(i), c.times[i], "peer");
        std::vector<std::string> texts;
        for (const LogLine& line : capture.Lines())
            texts.push_back(line.text);
        EXPECT_EQ(texts, c.expected);
    }
}

TEST(LogLimiter, FlushReportsWhatIsLeftOnceAndNoCapMeansEveryLine) {
    Logger log("limited");
    LogCapture capture(log);
    LogLimiter capped(1);
    // All five lines share time 0, so a cap of 1 writes one and leaves out four.
    for (int i = 0; i < 5; ++i)
        capped.Write(log, LogLevel::Warning, "flood", 0, "peer");
    capped.Flush(log, "peer");
    // The first Flush has already reported the count, so this one writes nothing; dropped() still
    // gives the total of 4.
    capped.Flush(log, "peer");
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"flood", "peer: 4 log line(s) dropped"}));
    EXPECT_EQ(capped.dropped(), 4u);

    capture.Clear();
    // A cap of 0 means no limit.
    LogLimiter open(0);
    for (int i = 0; i < 50; ++i)
        open.Write(log, LogLevel::Info, "line", 0, "peer");
    EXPECT_EQ(capture.Count(LogLevel::Info), 50u);
}
