/*
 * Keeps frame durations in a fixed ring and works out percentiles on request. Record overwrites
 * the oldest entry once the ring is full, and Over selects by time stamp, so the order in the ring
 * does not matter.
 */
#include "app/operators/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace kestrow {

// At 60 frames per second this makes 5401 entries. The clamp keeps the ring from being empty,
// which Record relies on.
FrameTimes::FrameTimes(double framesPerSecond)
    : ring_(static_cast<size_t>(std::clamp(framesPerSecond, 1.0, 1000.0) * 60 * 1.5) + 1) {}

void FrameTimes::Record(double seconds, double now) {
    ring_[next_] = {seconds, now};
    next_ = next_ + 1 == ring_.size() ? 0 : next_ + 1;
}

FrameTimes::Summary FrameTimes::Over(double window, double now) const {
    std::vector<double> recent;
    // A negative time marks an entry not yet filled.
    for (const Sample& sample : ring_)
        if (sample.at >= 0 && sample.at > now - window) recent.push_back(sample.seconds);
    Summary summary;
    summary.frames = recent.size();
    if (recent.empty()) return summary;
    std::sort(recent.begin(), recent.end());
    // Nearest rank: of 10 samples, 0.5 gives the 5th and 0.99 rounds up to the 10th.
    auto rank = [&](double q) {
        const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(recent.size())));
        return recent[std::min(recent.size(), std::max<size_t>(i, 1)) - 1];
    };
    summary.p50 = rank(0.5);
    summary.p99 = rank(0.99);
    summary.worst = recent.back();
    return summary;
}

}  // namespace kestrow
