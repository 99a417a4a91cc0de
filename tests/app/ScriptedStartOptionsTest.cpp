// The scripted start's options for placing, equipping and holding: what a
// tester or operator types, read into the options, and the mistakes refused
// before anything starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LaunchOptions.h"

namespace kestrow {
namespace {

std::optional<int> Parse(std::vector<std::string> words, LaunchOptions& options) {
    words.insert(words.begin(), "kestrow");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(ScriptedStartOptions, ReadsPlacesItemsAndHolds) {
    LaunchOptions o;
    ASSERT_FALSE(
        Parse({"--host", "--spawn-at", "-18.9,0.1,5", "--look-at", "1,2.5,-3", "--give", "StoneAxe",
               "--give", "Wood:12", "--hold", "MouseLeft:8:1", "--hold", "Jump:0.5"},
              o));
    ASSERT_TRUE(o.spawnAt && o.lookAt);
    EXPECT_EQ(*o.spawnAt, (std::array<float, 3>{-18.9f, 0.1f, 5}));
    EXPECT_EQ(*o.lookAt, (std::array<float, 3>{1, 2.5f, -3}));
    ASSERT_EQ(o.give.size(), 2u);
    EXPECT_EQ(o.give[0], (std::pair<std::string, int>{"StoneAxe", 1}));
    EXPECT_EQ(o.give[1], (std::pair<std::string, int>{"Wood", 12}));
    ASSERT_EQ(o.hold.size(), 2u);
    EXPECT_EQ(o.hold[0].button, "MouseLeft");
    EXPECT_EQ(o.hold[0].seconds, 8);
    EXPECT_EQ(o.hold[0].every, 1);
    EXPECT_EQ(o.hold[1].button, "Jump");
    EXPECT_EQ(o.hold[1].seconds, 0.5);
    EXPECT_EQ(o.hold[1].every, 0) << "held throughout";
}

TEST(ScriptedStartOptions, RefusesMalformedValuesAndPlacingWithoutAHost) {
    const std::vector<std::vector<std::string>> refused = {
        // Points: three finite numbers, nothing else.
        {"--host", "--spawn-at", "1,2"},
        {"--host", "--spawn-at", "1,2,3,4"},
        {"--host", "--spawn-at", "1,,3"},
        {"--host", "--spawn-at", "a,b,c"},
        {"--host", "--spawn-at", "1,2,3x"},
        {"--host", "--look-at", "nan,0,0"},
        {"--host", "--look-at", "1e9,0,0"},
        // Items: a name and a whole amount from 1.
        {"--host", "--give", ""},
        {"--host", "--give", ":3"},
        {"--host", "--give", "Wood:0"},
        {"--host", "--give", "Wood:-2"},
        {"--host", "--give", "Wood:1.5"},
        {"--host", "--give", "Wood:many"},
        {"--host", "--give", "Wood:100000"},
        // Holds: a button and a time above 0, a repeat above 0.
        {"--hold", "Jump"},
        {"--hold", ":2"},
        {"--hold", "Jump:0"},
        {"--hold", "Jump:-1"},
        {"--hold", "Jump:601"},
        {"--hold", "MouseLeft:5:0"},
        {"--hold", "MouseLeft:5:x"},
        // A pure client, or a dedicated server, has no own player to place or equip.
        {"--connect", "example.org", "--spawn-at", "0,0,0"},
        {"--connect", "example.org", "--look-at", "0,0,0"},
        {"--connect", "example.org", "--give", "StoneAxe"},
        {"--server", "--give", "StoneAxe"},
        {"--give", "StoneAxe"},
    };
    for (const auto& words : refused) {
        std::string line;
        for (const std::string& w : words)
            line += w + " ";
        SCOPED_TRACE(line);
        LaunchOptions o;
        std::optional<int> exit = Parse(words, o);
        ASSERT_TRUE(exit.has_value());
        EXPECT_NE(*exit, 0);
    }
}

TEST(ScriptedStartOptions, HoldingIsPlainInputForAnyClient) {
    LaunchOptions o;
    EXPECT_FALSE(Parse({"--connect", "example.org", "--hold", "Use:2"}, o));
    ASSERT_EQ(o.hold.size(), 1u);
    EXPECT_EQ(o.hold[0].button, "Use");
}

}  // namespace
}  // namespace kestrow
