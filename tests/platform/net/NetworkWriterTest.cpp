/*
 * Checks how a writer manages its buffer and its error state, both of which Reset prepares for the
 * next message: the position and error are cleared while the memory is kept.
 */
#include "platform/net/NetworkWriter.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(NetworkWriter, ResetKeepsTheBufferSoSteadyStateWritesDoNotAllocate) {
    NetworkWriter writer;
    const std::string text(1000, 'x');
    writer.WriteString(text);
    const uint8_t* buffer = writer.ToSpan().data();
    for (int message = 0; message < 3; ++message) {
        writer.Reset();
        EXPECT_EQ(writer.Position(), 0u);
        writer.WriteString(text);
        EXPECT_EQ(writer.ToSpan().data(), buffer) << "buffer moved: it was reallocated";
    }
}

TEST(NetworkWriter, KeepsTheFirstFailureUntilReset) {
    NetworkWriter writer;
    EXPECT_TRUE(writer.ok());
    writer.WriteByte(7);
    // This text is over the limit of 32768, and so is the next one. The error must still name
    // 40000, the length that failed first.
    EXPECT_FALSE(writer.WriteString(std::string(40000, 'a')));
    EXPECT_FALSE(writer.WriteString(std::string(50000, 'b')));
    EXPECT_EQ(writer.error(), "NetworkWriter.Write(string) too long: 40000. Limit: 32768");

    writer.Reset();
    EXPECT_TRUE(writer.ok());
    EXPECT_TRUE(writer.error().empty());
}

TEST(NetworkWriter, GrowsAcrossManySmallWrites) {
    NetworkWriter writer;
    for (uint32_t i = 0; i < 10000; ++i)
        writer.WriteUInt32(i);
    ASSERT_EQ(writer.Position(), 40000u);
    const auto bytes = writer.ToSpan();
    // The last value is 9999, or 0x270F, stored little-endian at offset 39996: 0x0F first, then
    // 0x27. Growing the buffer must not have disturbed it.
    EXPECT_EQ(bytes[4 * 9999], 9999 & 0xFF);
    EXPECT_EQ(bytes[4 * 9999 + 1], 9999 >> 8);
}

}  // namespace
}  // namespace kestrow
