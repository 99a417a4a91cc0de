#pragma once
// A distribution over fixed bucket bounds, made before the first observation so that
// Observe costs a short search and two relaxed atomic additions: no lock, no
// allocation. Buckets are kept per bound (not cumulative), so a reader summing them
// always finds the total at least as large as any bucket below it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrow {

class MetricHistogram {
  public:
    // `bounds`: the buckets' upper bounds, ascending; an overflow bucket follows them.
    explicit MetricHistogram(std::vector<double> bounds);

    // One writer at a time (the frame, or one worker).
    void Observe(double value);

    const std::vector<double>& bounds() const { return bounds_; }
    // Observations in bucket `index` alone (bounds().size() is the overflow bucket).
    uint64_t bucket(size_t index) const;
    double sum() const { return sum_.load(std::memory_order_relaxed); }

  private:
    std::vector<double> bounds_;
    std::unique_ptr<std::atomic<uint64_t>[]> buckets_;
    std::atomic<double> sum_{0};
};

}  // namespace kestrow
