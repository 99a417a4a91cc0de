#pragma once
// Timers and delayed continuations on a world's virtual clock. A timer with an
// owner stops when its owner is destroyed, like any callback bound to an object.
#include <cstdint>
#include <functional>
#include <unordered_map>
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
    // Timers held, cancelled ones included until their time comes.
    size_t size() const { return timers_.size(); }

  private:
    struct Timer {
        double due;
        double interval;  // 0 for a one-shot timer
        std::function<void()> call;
        LifeTokenWeak owner;
        bool hasOwner;
    };
    // A place in the order of due times; one per timer. Earliest first, ties
    // in the order the timers were scheduled.
    struct Due {
        double due;
        TimerId id;
        bool operator>(const Due& other) const {
            return due != other.due ? due > other.due : id > other.id;
        }
    };

    TimerId Add(Timer timer);
    void Push(Due due);
    Timer* Find(TimerId id);
    const Timer* Find(TimerId id) const;
    static bool Alive(const Timer& t) { return t.call && !(t.hasOwner && t.owner.expired()); }

    // A server holds thousands of timers (several per player) and runs a few
    // each frame: a heap of due times finds them without a look at the rest.
    // Cancelled timers and those whose owner went leave when their time comes.
    std::unordered_map<TimerId, Timer> timers_;
    std::vector<Due> heap_;
    TimerId lastId_ = 0;
};

}  // namespace kestrow
