// The frame times `status` reports: percentiles over the last minute only.
#include <gtest/gtest.h>

#include "app/operators/FrameTimes.h"

namespace kestrow {

TEST(FrameTimes, PercentilesCoverTheLastMinuteOnly) {
    FrameTimes times(60);
    // A slow minute long ago, then a hundred frames of 1..100 ms.
    for (int i = 0; i < 600; ++i)
        times.Record(0.5, i * 0.1);
    for (int i = 1; i <= 100; ++i)
        times.Record(i / 1000.0, 200 + i * 0.1);
    struct Case {
        double now;
        size_t frames;
        double p50, p99, worst;
    } cases[] = {
        {210, 100, 0.050, 0.099, 0.100},
        {265.05, 50, 0.075, 0.100, 0.100},  // the first half is over a minute old
        {400, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const FrameTimes::Summary s = times.Over(60, c.now);
        EXPECT_EQ(s.frames, c.frames) << c.now;
        EXPECT_DOUBLE_EQ(s.p50, c.p50) << c.now;
        EXPECT_DOUBLE_EQ(s.p99, c.p99) << c.now;
        EXPECT_DOUBLE_EQ(s.worst, c.worst) << c.now;
    }
}

TEST(FrameTimes, TheRingKeepsTheNewestFramesWhenFramesComeFasterThanPlanned) {
    FrameTimes times(1);  // room for 91 frames
    for (int i = 0; i < 1000; ++i)
        times.Record(i < 990 ? 1.0 : 0.001, i * 0.01);
    const FrameTimes::Summary s = times.Over(60, 10);
    EXPECT_EQ(s.frames, 91u);
    EXPECT_DOUBLE_EQ(s.worst, 1.0);
    EXPECT_DOUBLE_EQ(s.p50, 1.0);
}

}  // namespace kestrow
