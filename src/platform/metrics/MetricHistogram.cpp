#include "platform/metrics/MetricHistogram.h"

#include <algorithm>

namespace kestrow {

MetricHistogram::MetricHistogram(std::vector<double> bounds)
    : bounds_(std::move(bounds)), buckets_(new std::atomic<uint64_t>[bounds_.size() + 1]) {
    std::sort(bounds_.begin(), bounds_.end());
    for (size_t i = 0; i <= bounds_.size(); ++i)
        buckets_[i].store(0, std::memory_order_relaxed);
}

void MetricHistogram::Observe(double value) {
    // Prometheus buckets hold values up to and including their bound.
    const auto at = std::lower_bound(bounds_.begin(), bounds_.end(), value);
    buckets_[static_cast<size_t>(at - bounds_.begin())].fetch_add(1, std::memory_order_relaxed);
    // Only one thread writes, so a load and a store add without a compare loop.
    sum_.store(sum_.load(std::memory_order_relaxed) + value, std::memory_order_relaxed);
}

uint64_t MetricHistogram::bucket(size_t index) const {
    return index <= bounds_.size() ? buckets_[index].load(std::memory_order_relaxed) : 0;
}

}  // namespace kestrow
