// The unit draw behind every chance in the game (crafts, drops, a monster's
// wandering): `Value() < p` must be certain for p = 1 and impossible for
// p = 0, so the draw may reach 0 but never 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/engine/Random.h"

using namespace kestrow;

TEST(RandomValue, TheDrawReachesZeroButNeverOneWhateverTheBits) {
    struct Case {
        const char* what;
        uint64_t bits;
        float expected;
    };
    const float step = 1.0f / 16777216.0f;  // 2^-24
    const Case cases[] = {
        {"all bits clear", 0, 0.0f},
        {"only bits below the top 24", (uint64_t{1} << 40) - 1, 0.0f},
        {"the lowest of the top 24 bits", uint64_t{1} << 40, step},
        {"the top bit alone", uint64_t{1} << 63, 0.5f},
        {"all bits set", std::numeric_limits<uint64_t>::max(), 1.0f - step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float value = Random::UnitFromBits(c.bits);
        EXPECT_EQ(value, c.expected);
        EXPECT_LT(value, 1.0f) << "a chance of 1 would fail on this draw";
        EXPECT_FALSE(value < 0.0f);
    }
}

TEST(RandomValue, ChancesOfZeroAndOneAreExactAndRangesLeaveOutTheirMaximum) {
    Random random(99);
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Value();
        ASSERT_LT(value, 1.0f);
        ASSERT_FALSE(value < 0.0f) << "a chance of 0 would come true on this draw";
        const float ranged = random.Range(2.0f, 3.0f);
        ASSERT_GE(ranged, 2.0f);
        ASSERT_LT(ranged, 3.0f);
    }
}
