/*
 * Checks how arbitrary text is made fit for a single log line, and how repeated lines are capped
 * for each key. The limiter takes its time as an argument, so the test moves the clock by hand. A
 * LogCapture on the logger shows which lines got through.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/KeyedLogLimiter.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/LogText.h"

using namespace kestrow;

TEST(LogText, AnExcerptIsQuotedEscapedAndCutWithItsLength) {
    struct Case {
        const char* what;
        std::string text;
        size_t max;
        std::string expected;
    };
    // The length in brackets is that of the whole input and appears only after a cut: four bytes
    // at a cap of four stay plain.
    const Case cases[] = {
        {"plain", "Stone Axe", 32, "\"Stone Axe\""},
        {"empty", "", 32, "\"\""},
        {"quotes and backslashes", "a\"b\\c", 32, "\"a\\\"b\\\\c\""},
        {"a line break cannot fake a line of its own", "x\nwarning: y", 32, "\"x\\x0awarning: y\""},
        {"control and non-ASCII bytes", std::string("\x01\x7f\xc3\xa9", 4), 32,
         "\"\\x01\\x7f\\xc3\\xa9\""},
        {"cut at the prefix", std::string(16384, 'A'), 4, "\"AAAA\"... (16384 bytes)"},
        {"exactly the prefix is not cut", "ABCD", 4, "\"ABCD\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogText::Excerpt(c.text, c.max), c.expected) << c.what;
}

// Each address has its own cap; a quiet one is forgotten with its count written.
TEST(KeyedLogLimiter, EachKeyHasItsOwnCapAndAQuietKeyLeavesItsCount) {
    Logger log("keyed");
    LogCapture capture(log);
    KeyedLogLimiter limiter(2);
    // Five writes at one moment against a cap of 2: two pass and three are counted as dropped.
    for (int i = 0; i < 5; ++i)
        limiter.Write(log, LogLevel::Info, "flood " + std::to_string(i), 0.1, "127.0.0.2");
    limiter.Write(log, LogLevel::Info, "honest", 0.2, "127.0.0.1");
    EXPECT_EQ(capture.Texts(LogLevel::Info),
              (std::vector<std::string>{"flood 0", "flood 1", "honest"}));
    EXPECT_EQ(limiter.dropped(), 3u);
    EXPECT_EQ(limiter.keys(), 2u);
    // Seconds later another key writes: the quiet ones are gone, their count told.
    limiter.Write(log, LogLevel::Info, "later", 5, "127.0.0.3");
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"address 127.0.0.2: 3 log line(s) dropped"}));
    EXPECT_EQ(limiter.keys(), 1u);
    // "later" already used one of this key's two places, so one "again" passes and two are
    // dropped. Flush writes that count without waiting for the key to fall quiet.
    for (int i = 0; i < 3; ++i)
        limiter.Write(log, LogLevel::Info, "again", 5.1, "127.0.0.3");
    limiter.Flush(log);
    EXPECT_EQ(capture.Texts(LogLevel::Warning).back(), "address 127.0.0.3: 2 log line(s) dropped");
}
