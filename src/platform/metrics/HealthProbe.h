#pragma once
// What an orchestrator's probes ask: is the frame loop alive (it ticked within the
// last few seconds) and is the server ready (its world loaded, its port listening).
// The frame ticks once per frame with one relaxed store; the HTTP thread reads. The
// clock is given, so a test holds the loop by moving a clock of its own instead of
// waiting.
#include <atomic>
#include <functional>

namespace kestrow {

class HealthProbe {
  public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;
    static double SteadySeconds();

    explicit HealthProbe(Clock clock = SteadySeconds, double staleAfter = 5);

    void Tick() { lastTick_.store(clock_(), std::memory_order_relaxed); }
    void SetReady(bool ready) { ready_.store(ready, std::memory_order_relaxed); }

    // Ticked, and not longer ago than staleAfter.
    bool live() const;
    bool ready() const { return ready_.load(std::memory_order_relaxed); }
    // Seconds since the last tick; negative before the first.
    double sinceTick() const;
    double staleAfter() const { return staleAfter_; }

  private:
    Clock clock_;
    double staleAfter_;
    std::atomic<double> lastTick_{-1};
    std::atomic<bool> ready_{false};
};

}  // namespace kestrow
