/*
 * Example tests for the helpers in Extensions: a string hash, integer parsing, blank and duplicate
 * checks, and the replacement of event listeners. The tests share no state and need no world. The
 * hash and the parser are held to tables of fixed results, so a change in behaviour shows up as a
 * failing row.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/Extensions.h"

using namespace kestrow;

TEST(Extensions, StableHashCodeMatchesOtherPeers) {
    struct Case {
        const char* text;
        int32_t hash;
    };
    // The rows fit a hash that starts at 23 and, for each UTF-16 unit, multiplies by 31 and adds
    // the unit, wrapping at 32 bits. "a" gives 23 * 31 + 97 = 810, and "abc" goes on to 25208 and
    // then 781547.
    const Case cases[] = {
        {"", 23},
        {"a", 810},
        {"abc", 781547},
        {"Wood", 23943012},
        {"Hatchet", -502071080},        // wraps around 32 bits
        {"\xC3\xA9", 946},              // é is one UTF-16 unit, not two bytes
        {"\xF0\x9F\x98\x80", 1795002},  // outside the BMP: a surrogate pair
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extensions::GetStableHashCode(c.text), c.hash) << c.text;
}

TEST(Extensions, ToIntParsesDecimalOrGivesErrVal) {
    // No row parses to -7, so a result of -7 can only mean that the text was rejected.
    constexpr int32_t err = -7;
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Blanks around the number and one leading sign are accepted. Anything else rejects the whole
    // text instead of giving a partial or clamped value: "12abc" is not 12, and one past either
    // end of the 32-bit range is an error.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-13", -13},
        {"+5", 5},
        {"  12\t\n", 12},
        {"007", 7},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", err},
        {"-2147483649", err},
        {"", err},
        {"   ", err},
        {"+", err},
        {"-", err},
        {"+-3", err},
        {"--3", err},
        {"- 3", err},
        {"3 4", err},
        {"12abc", err},
        {"1.5", err},
        {"0x10", err},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extensions::ToInt(c.text, err), c.expected) << c.text;
}

TEST(Extensions, IsNullOrWhiteSpace) {
    EXPECT_TRUE(Extensions::IsNullOrWhiteSpace(""));
    EXPECT_TRUE(Extensions::IsNullOrWhiteSpace(" \t\r\n"));
    EXPECT_FALSE(Extensions::IsNullOrWhiteSpace(" x "));
}

TEST(Extensions, HasDuplicates) {
    EXPECT_FALSE(Extensions::HasDuplicates(std::vector<int>{}));
    EXPECT_FALSE(Extensions::HasDuplicates(std::vector<int>{3, 1, 2}));
    // The equal values are not neighbours, so comparing adjacent elements alone would miss them.
    EXPECT_TRUE(Extensions::HasDuplicates(std::vector<int>{3, 1, 3}));
    EXPECT_TRUE(Extensions::HasDuplicates(std::vector<std::string>{"a", "b", "a"}));
}

TEST(Extensions, FindDuplicatesListsEachKeyOnceInOrderOfFirstOccurrence) {
    using Names = std::vector<std::string>;
    auto identity = [](const std::string& s) { return s; };
    // "a" occurs first but repeats last: order follows first occurrences, not repeats.
    EXPECT_EQ(Extensions::FindDuplicates(Names{"a", "b", "b", "a"}, identity), (Names{"a", "b"}));
    EXPECT_EQ(Extensions::FindDuplicates(Names{"c", "x", "c", "c", "y"}, identity), Names{"c"});
    EXPECT_TRUE(Extensions::FindDuplicates(Names{"a", "b"}, identity).empty());

    struct Definition {
        std::string name;
        int id;
    };
    std::vector<Definition> definitions = {{"Ring", 1}, {"Axe", 2}, {"Ring", 3}};
    // Elements are compared by the key the function returns: the Rings with ids 1 and 3 count as
    // duplicates, and the result holds the key, not the elements.
    auto byName =
        Extensions::FindDuplicates(definitions, [](const Definition& d) { return d.name; });
    EXPECT_EQ(byName, Names{"Ring"});
}

TEST(Extensions, SetListenerKeepsPersistentListenersAndReplacesRuntimeOnes) {
    std::vector<std::string> calls;
    Event<> clicked;
    clicked.AddPersistentListener([&] { calls.push_back("template"); });
    clicked.AddListener([&] { calls.push_back("old"); });
    // Each call removes the listeners added at run time, first "old" and then "first", and leaves
    // the persistent one in place.
    Extensions::SetListener(clicked, [&] { calls.push_back("first"); });
    Extensions::SetListener(clicked, [&] { calls.push_back("second"); });
    clicked.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"template", "second"}));

    std::vector<int> values;
    Event<int> changed;
    changed.AddPersistentListener([&](int v) { values.push_back(-v); });
    // The lambda copies refresh, since the loop variable is gone by the time of Invoke. Only the
    // last listener survives, so 4 gives 4 * 10 + 2 = 42 after the persistent listener's -4.
    for (int refresh = 0; refresh < 3; ++refresh)
        Extensions::SetListener(changed,
                                [&, refresh](int v) { values.push_back(v * 10 + refresh); });
    changed.Invoke(4);
    EXPECT_EQ(values, (std::vector<int>{-4, 42}));
    EXPECT_EQ(changed.RuntimeListenerCount(), 1u);
}
