// The reader faces bytes from the network: each refusal here is a case where a
// trusting decoder would read past the data or accept a value nobody sends.
#include "platform/net/NetworkReader.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/CodecTesting.h"

namespace kestrow {
namespace {

using testing::Bytes;

// Runs each kind of read on an empty input. All must fail with the same opening words, and the
// case name tells which one did not.
TEST(NetworkReader, RefusesEveryReadPastTheEnd) {
    struct Case {
        const char* name;
        std::function<bool(NetworkReader&)> read;
    };
    const Case cases[] = {
        {"byte",
         [](NetworkReader& r) {
             uint8_t v;
             return r.ReadByte(v);
         }},
        {"bool",
         [](NetworkReader& r) {
             bool v;
             return r.ReadBool(v);
         }},
        {"uint16",
         [](NetworkReader& r) {
             uint16_t v;
             return r.ReadUInt16(v);
         }},
        {"int32",
         [](NetworkReader& r) {
             int32_t v;
             return r.ReadInt32(v);
         }},
        {"uint32",
         [](NetworkReader& r) {
             uint32_t v;
             return r.ReadUInt32(v);
         }},
        {"float",
         [](NetworkReader& r) {
             float v;
             return r.ReadFloat(v);
         }},
        {"double",
         [](NetworkReader& r) {
             double v;
             return r.ReadDouble(v);
         }},
        {"vector3",
         [](NetworkReader& r) {
             glm::vec3 v;
             return r.ReadVector3(v);
         }},
        {"packed int32",
         [](NetworkReader& r) {
             int32_t v;
             return r.ReadPackedInt32(v);
         }},
        {"packed uint32",
         [](NetworkReader& r) {
             uint32_t v;
             return r.ReadPackedUInt32(v);
         }},
        {"packed int64",
         [](NetworkReader& r) {
             int64_t v;
             return r.ReadPackedInt64(v);
         }},
        {"packed uint64",
         [](NetworkReader& r) {
             uint64_t v;
             return r.ReadPackedUInt64(v);
         }},
        {"text",
         [](NetworkReader& r) {
             std::string v;
             return r.ReadString(v);
         }},
        {"bytes",
         [](NetworkReader& r) {
             std::span<const uint8_t> v;
             // Asks for one byte, the smallest request that goes past the end of an empty input.
             return r.ReadBytes(1, v);
         }},
        {"array count",
         [](NetworkReader& r) {
             int32_t v;
             return r.ReadArrayCount(v);
         }},
    };
    const Bytes empty;
    for (const Case& c : cases) {
        NetworkReader reader(empty);
        EXPECT_FALSE(c.read(reader)) << c.name;
        // rfind with start position 0 can match only at the beginning, so a result of 0 means that
        // the error starts with this text. What follows the prefix is left free.
        EXPECT_EQ(reader.error().rfind("NetworkReader: end of data reading ", 0), 0u) << c.name;
    }
}

TEST(NetworkReader, AfterAFailureEveryReadFailsAndTheFirstErrorStays) {
    // 0x02 is not a valid bool and makes the first read fail. The 0x05 behind it would be a
    // perfectly good byte, so the second read can fail only because of the earlier failure.
    const Bytes bytes = {0x02, 0x05};
    NetworkReader reader(bytes);
    bool flag = false;
    EXPECT_FALSE(reader.ReadBool(flag));
    EXPECT_EQ(reader.error(), "ReadBool: byte 2 is neither 0 nor 1");
    uint8_t byte = 0;
    EXPECT_FALSE(reader.ReadByte(byte));  // a byte is left, but the read has failed
    // The first message names the cause. If the later read replaced it, the reader would report a
    // consequence instead.
    EXPECT_EQ(reader.error(), "ReadBool: byte 2 is neither 0 nor 1");
}

// A count is packed and zig-zagged, so 0x04 means 2 and 0x06 means 3. An element takes at least
// one byte, and a count above the number of bytes left is therefore refused. This keeps a message
// of five bytes from making the caller reserve room for 2147483647 elements.
TEST(NetworkReader, ArrayCountRefusesNegativesAndCountsTheDataCannotHold) {
    struct Case {
        Bytes bytes;
        bool accepted;
        int32_t count;
    };
    const Case cases[] = {
        {{0x01}, true, -1},                          // none
        {{0x00}, true, 0},                           // empty
        {{0x04, 0xAA, 0xBB}, true, 2},               // two elements of at least one byte fit
        {{0x03}, false, 0},                          // -2
        {{0xFB, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0},  // int32 min
        {{0x06, 0xAA, 0xBB}, false, 0},              // 3 elements in 2 bytes
        {{0xFB, 0xFE, 0xFF, 0xFF, 0xFF}, false, 0},  // int32 max with nothing behind it
    };
    for (const Case& c : cases) {
        NetworkReader reader(c.bytes);
        // No row expects 99, so a read that reports success without setting the count is caught.
        int32_t count = 99;
        EXPECT_EQ(reader.ReadArrayCount(count), c.accepted) << ::testing::PrintToString(c.bytes);
        if (c.accepted) {
            EXPECT_EQ(count, c.count);
        } else {
            // A refused row checks only that an error was set, as the reason differs between
            // negative and oversized counts.
            EXPECT_FALSE(reader.error().empty());
        }
    }
}

TEST(NetworkReader, BytesAreAViewIntoTheInput) {
    const Bytes bytes = {1, 2, 3, 4};
    NetworkReader reader(bytes);
    std::span<const uint8_t> view;
    ASSERT_TRUE(reader.ReadBytes(3, view));
    // Equal addresses show that nothing was copied. The view is therefore valid only as long as
    // the input it points into.
    EXPECT_EQ(view.data(), bytes.data());
    EXPECT_EQ(view.size(), 3u);
    // One byte is left and two are asked for. The refused read must take nothing, so the position
    // stays at 3 and does not move to the end.
    EXPECT_FALSE(reader.ReadBytes(2, view));
    EXPECT_EQ(reader.Position(), 3u);
}

}  // namespace
}  // namespace kestrow
