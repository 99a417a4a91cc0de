/*
 * A tick's age is the clock's reading minus the stored time, with a negative stored time standing
 * for no tick yet. With the default staleAfter of 5, ages 0 to 5 are live and 5.1 is not.
 */
#include "platform/metrics/HealthProbe.h"

#include <chrono>

namespace kestrow {

double HealthProbe::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

HealthProbe::HealthProbe(Clock clock, double staleAfter)
    : clock_(std::move(clock)), staleAfter_(staleAfter) {}

double HealthProbe::sinceTick() const {
    const double last = lastTick_.load(std::memory_order_relaxed);
    return last < 0 ? -1 : clock_() - last;
}

bool HealthProbe::live() const {
    const double since = sinceTick();
    return since >= 0 && since <= staleAfter_;
}

}  // namespace kestrow
