#pragma once
// What the database writer did with the queued saves, for the metrics: how many were
// written, how many failed and how long each took. The writer thread updates them
// with relaxed atomics; the frame and the metrics read them without a lock.
#include <memory>

#include "platform/metrics/MetricCounter.h"
#include "platform/metrics/MetricHistogram.h"

namespace kestrow {

class SaveStats {
  public:
    SaveStats() : seconds_({0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5}) {}

    void Record(bool ok, double seconds) {
        (ok ? saved_ : failed_).Add();
        seconds_.Observe(seconds);
    }
    uint64_t saved() const { return saved_.value(); }
    uint64_t failed() const { return failed_.value(); }
    const MetricHistogram& seconds() const { return seconds_; }

  private:
    MetricCounter saved_;
    MetricCounter failed_;
    MetricHistogram seconds_;
};

}  // namespace kestrow
