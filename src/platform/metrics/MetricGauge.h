#pragma once
// A value that goes up and down (players online, a queue's length), set by its one
// writer and read by the scraping thread, through an atomic and without a lock.
#include <atomic>

namespace kestrow {

class MetricGauge {
  public:
    void Set(double value) { value_.store(value, std::memory_order_relaxed); }
    double value() const { return value_.load(std::memory_order_relaxed); }

  private:
    std::atomic<double> value_{0};
};

}  // namespace kestrow
