#pragma once
// The server frame's durations over the last minute, for `status`. Recording one is a
// store into a ring sized once at start: no allocation, no lock. Only the reading
// (an operator's command, a rare thing) sorts a copy.
#include <cstddef>
#include <vector>

namespace kestrow {

class FrameTimes {
  public:
    // Room for a minute of frames at `framesPerSecond` (with a margin for faster ones).
    explicit FrameTimes(double framesPerSecond);

    // One frame of `seconds` that ended at world time `now`.
    void Record(double seconds, double now);

    struct Summary {
        size_t frames = 0;
        double p50 = 0;  // seconds
        double p99 = 0;
        double worst = 0;
    };
    // Over the frames that ended within `window` seconds before `now`.
    Summary Over(double window, double now) const;

  private:
    struct Sample {
        double seconds = 0;
        double at = -1;
    };
    std::vector<Sample> ring_;
    size_t next_ = 0;
};

}  // namespace kestrow
