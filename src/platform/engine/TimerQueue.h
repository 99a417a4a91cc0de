#pragma once
// Timers and delayed continuations on a world's virtual clock. A timer with an
// owner stops when its owner is destroyed, like any callback bound to an object.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/LifeToken.h"

namespace kestrow {

using TimerId = uint64_t;

class TimerQueue {
  public:
    // Runs `call` once, `delay` seconds after `now`.
    TimerId After(double now, double delay, std::function<void()> call, LifeTokenWeak owner = {});
    // Runs `call` every `interval` seconds, the first time after `firstDelay`.
    TimerId Every(double now, double firstDelay, double interval, std::function<void()> call,
                  LifeTokenWeak owner = {});
    void Cancel(TimerId id);
    bool IsScheduled(TimerId id) const;
    // Seconds until the timer is due (negative when overdue), or -1 when not scheduled.
    double Remaining(TimerId id, double now) const;

    // Runs every timer due at `now`, earliest first; a repeating timer that fell
    // behind runs once per missed interval. Timers added while running wait for
    // the next call.
    void RunDue(double now);
    size_t size() const { return timers_.size(); }

  private:
    struct Timer {
        TimerId id;
        double due;
        double interval;  // 0 for a one-shot timer
        std::function<void()> call;
        LifeTokenWeak owner;
        bool hasOwner;
    };

    TimerId Add(Timer timer);
    Timer* Find(TimerId id);
    const Timer* Find(TimerId id) const;

    std::vector<Timer> timers_;
    TimerId lastId_ = 0;
};

}  // namespace kestrow
