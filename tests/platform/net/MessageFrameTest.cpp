/*
 * Checks the four-byte length header that separates messages in a byte stream, both written and
 * read back.
 */
#include "platform/net/MessageFrame.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(MessageFrame, AppendsABigEndianLengthBeforeEachMessage) {
    Bytes stream;
    ASSERT_TRUE(FrameMessage(Bytes{0xB0, 0x4F}, stream));
    // 0x010203 has a different value in each byte, so a swapped byte order would show in the
    // header, which starts at offset 6 after 4 + 2 bytes.
    ASSERT_TRUE(FrameMessage(Bytes(0x010203, 0xEE), stream));
    ASSERT_EQ(stream.size(), 4u + 2 + 4 + 0x010203);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 6), (Bytes{0, 0, 0, 2, 0xB0, 0x4F}));
    EXPECT_EQ(Bytes(stream.begin() + 6, stream.begin() + 10), (Bytes{0x00, 0x01, 0x02, 0x03}));
}

TEST(MessageFrame, ReadsTheLengthBackIncludingValuesATransportMustRefuse) {
    struct Case {
        Bytes header;
        int32_t length;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x40, 0x01}, 16385},
        {{0x00, 0x00, 0x00, 0x00}, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x7F, 0xFF, 0xFF, 0xFF, 0x99}, 0x7FFFFFFF},  // bytes after the header are the message
    };
    // Zero and negative lengths still read successfully; refusing them is left to the caller.
    for (const Case& c : cases) {
        int32_t length = 0;
        ASSERT_TRUE(ReadFrameLength(c.header, length));
        EXPECT_EQ(length, c.length);
    }
    int32_t length = 0;
    // Three bytes are not a whole header.
    EXPECT_FALSE(ReadFrameLength(Bytes{0, 0, 2}, length));
}

}  // namespace
}  // namespace kestrow
