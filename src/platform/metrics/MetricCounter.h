#pragma once
// A count that only grows, kept in an atomic so that the frame adds to it with one
// relaxed instruction and the scraping thread reads it without a lock.
#include <atomic>
#include <cstdint>

namespace kestrow {

class MetricCounter {
  public:
    void Add(uint64_t amount = 1) { value_.fetch_add(amount, std::memory_order_relaxed); }
    uint64_t value() const { return value_.load(std::memory_order_relaxed); }

  private:
    std::atomic<uint64_t> value_{0};
};

}  // namespace kestrow
