/*
 * Pins down how a Move travels: its exact bytes, which state values a reader accepts, and that
 * positions arrive bit for bit. Server and clients both depend on this layout, so changing the
 * order or size of a field breaks these tests.
 */
#include "player/Move.h"

#include <bit>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/net/CodecTesting.h"

namespace kestrow {
namespace {

using testing::Bytes;

TEST(Move, IsFifteenBytesInFieldOrder) {
    const Move move{200, MoveState::CROUCHING, {1.0f, -2.0f, 0.5f}, 255};
    // One byte, the state, three little-endian floats and a last byte: 1 + 1 + 12 + 1 = 15. For
    // example 1.0f is 00 00 80 3F.
    const Bytes expected = {200,  0x03, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                            0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F, 255};
    EXPECT_EQ(testing::Encode(move), expected);
    EXPECT_EQ(testing::Decode<Move>(expected), move);
    testing::ExpectEveryCutRefused(move);
}

TEST(Move, EveryStateRoundTripsAndAByteAboveDeadIsRefused) {
    for (int state = 0; state < 256; ++state) {
        Bytes bytes = testing::Encode(Move{});
        // The state is the second byte. DEAD is the highest value accepted.
        bytes[1] = static_cast<uint8_t>(state);
        NetworkReader reader(bytes);
        Move move;
        const bool known = state <= static_cast<uint8_t>(MoveState::DEAD);
        ASSERT_EQ(Read(reader, move), known) << state;
        if (known) {
            EXPECT_EQ(static_cast<int>(move.state), state);
        } else {
            EXPECT_EQ(reader.error(),
                      "ReadMoveState: " + std::to_string(state) + " is no move state");
        }
    }
}

TEST(Move, PositionKeepsItsExactBits) {
    // A NaN never equals itself and -0.0f equals 0.0f, so only comparing the bits shows a change.
    const float nan = std::bit_cast<float>(0xFFC00001u);
    const Move move{0, MoveState::AIRBORNE, {-0.0f, nan, std::numeric_limits<float>::max()}, 7};
    const Move back = testing::RoundTrip(move);
    EXPECT_EQ(std::bit_cast<uint32_t>(back.position.x), std::bit_cast<uint32_t>(-0.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(back.position.y), 0xFFC00001u);
    EXPECT_EQ(back.position.z, move.position.z);
}

}  // namespace
}  // namespace kestrow
