#include "platform/engine/StableHash.h"

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// Message ids depend on the hash being a compile-time constant.
static_assert(GetStableHashCode("") == 23);
static_assert(GetStableHashCode("abc") == 781547);

// The rule applied to code units the compiler encoded, independent of our decoder.
int32_t HashOfUtf16(std::u16string_view units) {
    uint32_t hash = 23;
    for (char16_t unit : units)
        hash = hash * 31 + unit;
    return static_cast<int32_t>(hash);
}

TEST(StableHash, MatchesKnownValues) {
    struct Case {
        std::string_view text;
        int32_t hash;
    };
    const Case cases[] = {
        {"", 23},
        {"a", 810},
        {"abc", 781547},
        {"LoginMsg", -829359985},  // long names wrap to negative
        {"CharactersAvailableMsg", -385031047},
        {"LoginSuccessMsg", 1146703792},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetStableHashCode(c.text), c.hash) << c.text;
}

TEST(StableHash, HashesTheUtf16CodeUnitsOfNonAsciiText) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        {"\xC3\xA9", u"\u00E9"},                                  // two-byte sequence
        {"Zw\xC3\xB6lf \xC3\x84pfel", u"Zw\u00F6lf \u00C4pfel"},  // mixed with ASCII
        {"\xE2\x82\xAC", u"\u20AC"},                              // three bytes
        {"\xEF\xBF\xBF", u"\uFFFF"},                              // last code point of one unit
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                      // surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                      // highest code point
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetStableHashCode(c.utf8), HashOfUtf16(c.utf16)) << c.utf8;
    }
    EXPECT_EQ(GetStableHashCode("\xF0\x9F\x98\x80"), 1795002);
}

TEST(StableHash, HashesEachIllFormedSequenceAsOneReplacementCharacter) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        {"\xFF", u"\uFFFD"},                                // never a UTF-8 byte
        {"\x80z", u"\uFFFDz"},                              // continuation without lead
        {"\xC3(", u"\uFFFD("},                              // lead cut short keeps the next byte
        {"\xE2\x82", u"\uFFFD"},                            // truncated at the end: one for both
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"a\xF0\x9F\x98", u"a\uFFFD"},                      // truncated four-byte sequence
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetStableHashCode(c.utf8), HashOfUtf16(c.utf16))
            << testing::PrintToString(c.utf8);
    }
}

}  // namespace
}  // namespace kestrow
