// Fixed-width values are little-endian whatever the host, and floats keep their
// exact bits (NaN payloads and negative zero included).
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "platform/net/CodecTesting.h"

namespace kestrow {
namespace {

using testing::Bytes;

// Copies the bytes, since a span only views the writer's buffer. The two ToSpan() calls give a
// matching begin and end because nothing is written between them.
Bytes Written(NetworkWriter& writer) {
    return {writer.ToSpan().begin(), writer.ToSpan().end()};
}

TEST(FixedWidth, WritesLittleEndianBytes) {
    NetworkWriter writer;
    writer.WriteByte(0xAB);
    writer.WriteBool(true);
    writer.WriteBool(false);
    writer.WriteUInt16(0x1234);
    writer.WriteInt32(-2);
    writer.WriteUInt32(0x89ABCDEF);
    writer.WriteFloat(1.0f);
    writer.WriteDouble(-2.0);
    // The low byte comes first: 0x1234 becomes 34 12, and -2, which is 0xFFFFFFFE, becomes FE FF
    // FF FF. No tags or padding are added, so the sizes 1+1+1+2+4+4+4+8 give 25 bytes.
    const Bytes expected = {0xAB, 0x01, 0x00, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                            0xEF, 0xCD, 0xAB, 0x89, 0x00, 0x00, 0x80, 0x3F, 0,
                            0,    0,    0,    0,    0,    0x00, 0xC0};
    EXPECT_EQ(Written(writer), expected);

    NetworkReader reader(writer.ToSpan());
    // Each variable starts with a value other than the expected one, so a read that reports
    // success without storing anything is noticed.
    uint8_t byte = 0;
    bool yes = false, no = true;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    // The bytes carry no type, so the reads have to follow the order of the writes; && stops at
    // the first that fails.
    ASSERT_TRUE(reader.ReadByte(byte) && reader.ReadBool(yes) && reader.ReadBool(no) &&
                reader.ReadUInt16(u16) && reader.ReadInt32(i32) && reader.ReadUInt32(u32) &&
                reader.ReadFloat(f) && reader.ReadDouble(d))
        << reader.error();
    EXPECT_EQ(byte, 0xAB);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u32, 0x89ABCDEFu);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(FixedWidth, FloatsKeepTheirExactBits) {
    const float floats[] = {-0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7FC01234u)};  // NaN with a payload
    for (float value : floats) {
        const float back = testing::RoundTrip(value);
        // Compared as bits because == would not do: -0.0f equals 0.0f, and a NaN does not even
        // equal itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value));
    }
    const double nan = std::bit_cast<double>(0xFFF8000000000001ull);
    EXPECT_EQ(std::bit_cast<uint64_t>(testing::RoundTrip(nan)), 0xFFF8000000000001ull);
}

TEST(FixedWidth, VectorIsThreeFloatsInOrder) {
    const glm::vec3 position{1.0f, -2.0f, 0.5f};
    const Bytes bytes = testing::Encode(position);
    // x, y and z take 4 bytes each, low byte first: -2.0f is 0xC0000000 and 0.5f is 0x3F000000.
    const Bytes expected = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(testing::Decode<glm::vec3>(bytes), position);
    // Tries the prefixes of 0 to 11 bytes, including cuts that fall between two components.
    testing::ExpectEveryCutRefused(position);
}

}  // namespace
}  // namespace kestrow
