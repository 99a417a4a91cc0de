#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/NoiseTexture.h"

using namespace kestrow;

// The patterns repeat the picture across the world, so its opposite edges
// must meet without a seam; its channels must vary, and every client must
// make the same one.
TEST(NoiseTexture, TilesWithoutASeamVariesAndIsTheSameEveryTime) {
    const int size = 64;
    std::vector<uint8_t> noise = NoiseTexture::Generate(size);
    ASSERT_EQ(noise.size(), size_t{size * size * 4});
    EXPECT_EQ(noise, NoiseTexture::Generate(size));
    EXPECT_NE(noise, NoiseTexture::Generate(size, 2));
    auto at = [&](int x, int y, int channel) {
        return static_cast<int>(noise[(static_cast<size_t>(y) * size + static_cast<size_t>(x)) * 4 +
                                      static_cast<size_t>(channel)]);
    };
    for (int channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        int lowest = 255, highest = 0, seam = 0, inside = 0;
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                lowest = std::min(lowest, at(i, j, channel));
                highest = std::max(highest, at(i, j, channel));
            }
            // Across the wrap, neighbours differ no more than neighbours inside do.
            seam = std::max({seam, std::abs(at(size - 1, i, channel) - at(0, i, channel)),
                             std::abs(at(i, size - 1, channel) - at(i, 0, channel))});
            inside =
                std::max(inside, std::abs(at(size / 2, i, channel) - at(size / 2 + 1, i, channel)));
        }
        EXPECT_GT(highest - lowest, 80) << "too flat to show";
        EXPECT_LE(seam, inside + 4);
        EXPECT_EQ(at(5, 7, 3), 255);
    }
    for (int bad : {0, 8, 100})
        EXPECT_TRUE(NoiseTexture::Generate(bad).empty()) << bad;
}
