/*
 * Pins the byte layout of items, slots and slot lists, and checks that values survive a round trip
 * while truncated or out-of-range input is refused.
 */
#include "items/ItemCodec.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/StableHash.h"
#include "platform/net/CodecTesting.h"

namespace kestrow {
namespace {

using testing::Bytes;
using testing::Encode;

TEST(ItemCodec, ItemIsHashAmmoDurabilityPacked) {
    const Item item{-1, 120, 1000};
    // Zig-zag turns -1 into 1 and 120 into 240 (F0), one byte each. 2000 is past 240: 2000 - 240 =
    // 1760 = 6 * 256 + 224, giving F1 + 6 = F7, then E0.
    EXPECT_EQ(Encode(item), (Bytes{0x01, 0xF0, 0xF7, 0xE0}));  // 1000 -> u 2000
    const ItemSlot slot{item, 121};
    EXPECT_EQ(Encode(slot), (Bytes{0x01, 0xF0, 0xF7, 0xE0, 0xF1, 0x02}));
}

TEST(ItemCodec, ValuesRoundTripAndRefuseEveryTruncation) {
    const int32_t kMin = std::numeric_limits<int32_t>::min();
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const ItemSlot slots[] = {
        {},
        {{GetStableHashCode("Wooden Spear"), 0, 500}, 1},
        {{kMin, kMax, -1}, kMax},
        {{kMax, -5, kMin}, kMin},  // out-of-range values are the game's to check, not the codec's
    };
    for (const ItemSlot& slot : slots) {
        EXPECT_EQ(testing::RoundTrip(slot), slot);
        EXPECT_EQ(testing::RoundTrip(slot.item), slot.item);
        testing::ExpectEveryCutRefused(slot);
    }
}

TEST(ItemCodec, SlotListIsCountThenSlots) {
    // The empty slot in the middle is sent like the others, so each slot keeps its index.
    const std::vector<ItemSlot> slots = {{{7, 0, 10}, 2}, {}, {{-3, 1, 0}, 50}};
    const Bytes bytes = Encode(slots);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], 0x06);  // count 3, zig-zag
    EXPECT_EQ(testing::RoundTrip(slots), slots);
    testing::ExpectEveryCutRefused(slots);
}

TEST(ItemCodec, RefusesAHashWiderThan32Bits) {
    // The last two bytes stand for ammo and durability, so the read fails on the size of the hash
    // and not for want of input.
    const Bytes bytes = {0xFC, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    NetworkReader reader(bytes);
    Item item;
    EXPECT_FALSE(Read(reader, item));
}

}  // namespace
}  // namespace kestrow
