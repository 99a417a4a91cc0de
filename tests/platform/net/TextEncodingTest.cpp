// Texts: a 16-bit prefix of byte length + 1 (0 for none), then UTF-8. Over-long
// texts are refused on both sides with the texts the logs show.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/net/CodecTesting.h"

namespace kestrow {
namespace {

using testing::Bytes;
using testing::Decode;
using testing::Encode;

// The added one keeps no text and empty text apart: 0 is none, 1 is empty, and "ab" gives 2 + 1 =
// 3. The prefix is stored low byte first.
TEST(TextEncoding, PrefixIsLengthPlusOneAndNoneIsZero) {
    struct Case {
        std::optional<std::string> text;
        Bytes bytes;
    };
    const Case cases[] = {
        {std::nullopt, {0x00, 0x00}},
        {"", {0x01, 0x00}},
        {"ab", {0x03, 0x00, 'a', 'b'}},
        {"\xC3\xA9", {0x03, 0x00, 0xC3, 0xA9}},  // length counts bytes, not characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.text), c.bytes);
        // The same table is decoded as well, so writer and reader cannot agree on a layout that
        // differs from these bytes.
        EXPECT_EQ(Decode<std::optional<std::string>>(c.bytes), c.text);
    }
}

TEST(TextEncoding, LongestAllowedTextRoundTrips) {
    // The limit itself is excluded, so the longest text has 32767 bytes and its prefix is 32768.
    const std::string longest(NetworkWriter::kMaxStringLength - 1, 'x');
    const Bytes bytes = Encode(longest);
    ASSERT_EQ(bytes.size(), longest.size() + 2);
    EXPECT_EQ(bytes[0], 0x00);  // 32768 = 0x8000
    EXPECT_EQ(bytes[1], 0x80);
    EXPECT_EQ(Decode<std::string>(bytes), longest);
}

TEST(TextEncoding, WriterRefusesATextAtTheLimitAndWritesNothing) {
    NetworkWriter writer;
    EXPECT_FALSE(writer.WriteString(std::string(32768, 'x')));
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(writer.error(), "NetworkWriter.Write(string) too long: 32768. Limit: 32768");
    // The length is checked before anything is stored, so a refused text leaves no stray prefix in
    // the output.
    EXPECT_EQ(writer.Position(), 0u);
}

TEST(TextEncoding, ReaderRefusesAnAnnouncedLengthAtTheLimit) {
    struct Case {
        uint16_t prefix;
        std::string error;
    };
    // The first prefix announces 32769 - 1 = 32768, the smallest length refused. The second is the
    // largest a 16-bit prefix can hold.
    const Case cases[] = {
        {32769, "ReadString too long: 32768. Limit is: 32768"},
        {65535, "ReadString too long: 65534. Limit is: 32768"},
    };
    for (const Case& c : cases) {
        Bytes bytes = {static_cast<uint8_t>(c.prefix), static_cast<uint8_t>(c.prefix >> 8)};
        bytes.resize(bytes.size() + c.prefix, 'x');  // enough data: the limit alone refuses
        NetworkReader reader(bytes);
        std::string text;
        EXPECT_FALSE(reader.ReadString(text));
        EXPECT_EQ(reader.error(), c.error);
    }
}

TEST(TextEncoding, ReaderRefusesBytesThatAreNotUtf8) {
    // Each prefix matches the bytes that follow, for example 0x04 for three bytes, so the refusal
    // comes from the content and not from missing data.
    const Bytes cases[] = {
        {0x02, 0x00, 0xFF},              // never a UTF-8 byte
        {0x03, 0x00, 0xC0, 0xAF},        // overlong
        {0x04, 0x00, 0xED, 0xA0, 0x80},  // surrogate
        {0x03, 0x00, 'a', 0xE2},         // cut inside a character
    };
    for (const Bytes& bytes : cases) {
        NetworkReader reader(bytes);
        std::string text;
        EXPECT_FALSE(reader.ReadString(text)) << ::testing::PrintToString(bytes);
        EXPECT_NE(reader.error().find("not UTF-8"), std::string::npos) << reader.error();
    }
}

TEST(TextEncoding, RequiredTextRefusesNoneButNullableTextAcceptsIt) {
    const Bytes none = {0x00, 0x00};
    NetworkReader required(none);
    std::string text;
    EXPECT_FALSE(required.ReadString(text));
    EXPECT_NE(required.error().find("none"), std::string::npos) << required.error();

    NetworkReader nullable(none);
    // Starts with a value, so the check below proves that reading none clears it.
    std::optional<std::string> maybe = "old";
    EXPECT_TRUE(nullable.ReadNullableString(maybe));
    EXPECT_EQ(maybe, std::nullopt);
}

TEST(TextEncoding, TruncatedTextIsRefusedAtEveryCut) {
    // The fourth character takes two bytes, so one of the cuts falls in the middle of it.
    testing::ExpectEveryCutRefused(std::string("Zw\xC3\xB6lf"));
    testing::ExpectEveryCutRefused(std::optional<std::string>("a"));
}

}  // namespace
}  // namespace kestrow
