// Packed integers: zig-zag for signed values, then a lead byte that says how many
// bytes follow. Each range boundary is where an off-by-one would change the bytes.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/net/CodecTesting.h"

namespace kestrow {
namespace {

using testing::Bytes;
using testing::Decode;
using testing::Encode;
using testing::ExpectEveryCutRefused;

// Zig-zag turns n into 2n, or into -2n - 1 when n is negative, so small values of either sign stay
// short. 120 becomes 240, the largest value that fits in one byte, while 121 becomes 242 and needs
// a second byte for 242 - 240 = 2.
TEST(PackedInteger, SignedExamplesHaveTheirExactBytes) {
    struct Case {
        int32_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {-1, {0x01}},
        {1, {0x02}},
        {-2, {0x03}},
        {120, {0xF0}},
        {121, {0xF1, 0x02}},
        {-200, {0xF1, 0x9F}},
        {std::numeric_limits<int32_t>::max(), {0xFB, 0xFE, 0xFF, 0xFF, 0xFF}},
        {std::numeric_limits<int32_t>::min(), {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.value), c.bytes) << c.value;
        EXPECT_EQ(Decode<int32_t>(c.bytes), c.value) << c.value;
    }
}

TEST(PackedInteger, UnsignedRangeBoundariesRoundTripWithTheirByteCounts) {
    struct Case {
        uint64_t value;
        Bytes bytes;
    };
    // Rows pair the last value of one range with the first of the next. In the two-byte range the
    // lead also carries high bits: 2287 - 240 = 2047 = 0x7FF gives 0xF1 + 7 = 0xF8, then 0xFF. The
    // 0xF9 range stores the excess over 2288, so 67823 leaves 65535. From 67824, which is
    // 0x0108F0, the value itself follows in little-endian order.
    const Case cases[] = {
        {240, {0xF0}},
        {241, {0xF1, 0x01}},
        {2287, {0xF8, 0xFF}},
        {2288, {0xF9, 0x00, 0x00}},
        {67823, {0xF9, 0xFF, 0xFF}},
        {67824, {0xFA, 0xF0, 0x08, 0x01}},
        {(1u << 24) - 1, {0xFA, 0xFF, 0xFF, 0xFF}},
        {1u << 24, {0xFB, 0x00, 0x00, 0x00, 0x01}},
        {0xFFFFFFFFu, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        // The cast loses nothing, since the largest row is the 32-bit maximum.
        const auto value32 = static_cast<uint32_t>(c.value);
        EXPECT_EQ(Encode(value32), c.bytes) << c.value;
        EXPECT_EQ(Decode<uint32_t>(c.bytes), value32) << c.value;
        // The 64-bit form shares the 32-bit ranges.
        EXPECT_EQ(Encode(c.value), c.bytes) << c.value;
        EXPECT_EQ(Decode<uint64_t>(c.bytes), c.value) << c.value;
        ExpectEveryCutRefused(c.value);
    }
}

TEST(PackedInteger, WideValuesTakeFiveToEightBytesAfterTheirLead) {
    struct Case {
        uint64_t value;
        uint8_t lead;
    };
    const Case cases[] = {
        {1ull << 32, 252}, {(1ull << 40) - 1, 252},
        {1ull << 40, 253}, {(1ull << 48) - 1, 253},
        {1ull << 48, 254}, {(1ull << 56) - 1, 254},
        {1ull << 56, 255}, {std::numeric_limits<uint64_t>::max(), 255},
    };
    for (const Case& c : cases) {
        const Bytes bytes = Encode(c.value);
        // The lead gives the length: 252 means 252 - 247 = 5 bytes after it, 6 in all, and 255
        // means 8 after it, 9 in all.
        ASSERT_EQ(bytes.size(), size_t{c.lead} - 247 + 1) << c.value;
        EXPECT_EQ(bytes[0], c.lead) << c.value;
        EXPECT_EQ(Decode<uint64_t>(bytes), c.value) << c.value;
        ExpectEveryCutRefused(c.value);
    }
}

TEST(PackedInteger, SignedSixtyFourBitExtremesRoundTrip) {
    for (int64_t value : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                          int64_t{-1}, int64_t{1} << 40}) {
        EXPECT_EQ(Decode<int64_t>(Encode(value)), value) << value;
    }
    // The minimum zig-zags to the largest unsigned value, which needs all eight bytes behind its
    // lead.
    EXPECT_EQ(Encode(std::numeric_limits<int64_t>::min()).size(), 9u);
}

TEST(PackedInteger, ThirtyTwoBitReadRefusesAValueThatNeedsMoreBits) {
    // 2^32 is the smallest value that does not fit. Its bytes are well formed, so the refusal must
    // come from the range and not from missing data.
    const Bytes bytes = Encode(uint64_t{1} << 32);
    NetworkReader reader(bytes);
    uint32_t unsignedValue = 0;
    EXPECT_FALSE(reader.ReadPackedUInt32(unsignedValue));
    EXPECT_NE(reader.error().find("exceeds 32 bits"), std::string::npos) << reader.error();

    NetworkReader signedReader(bytes);
    int32_t signedValue = 0;
    EXPECT_FALSE(signedReader.ReadPackedInt32(signedValue));
}

}  // namespace
}  // namespace kestrow
