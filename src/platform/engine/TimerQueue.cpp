#include "platform/engine/TimerQueue.h"

#include <algorithm>
#include <limits>

namespace kestrow {

TimerId TimerQueue::After(double now, double delay, std::function<void()> call,
                          LifeTokenWeak owner) {
    bool hasOwner = !owner.expired();
    return Add({0, now + std::max(0.0, delay), 0, std::move(call), std::move(owner), hasOwner});
}

TimerId TimerQueue::Every(double now, double firstDelay, double interval,
                          std::function<void()> call, LifeTokenWeak owner) {
    bool hasOwner = !owner.expired();
    // A zero interval would loop forever inside one RunDue.
    interval = std::max(interval, 1e-4);
    return Add({0, now + std::max(0.0, firstDelay), interval, std::move(call), std::move(owner),
                hasOwner});
}

TimerId TimerQueue::Add(Timer timer) {
    timer.id = ++lastId_;
    timers_.push_back(std::move(timer));
    return lastId_;
}

void TimerQueue::Cancel(TimerId id) {
    if (Timer* t = Find(id)) t->call = nullptr;
}

bool TimerQueue::IsScheduled(TimerId id) const {
    const Timer* t = Find(id);
    return t && t->call && !(t->hasOwner && t->owner.expired());
}

double TimerQueue::Remaining(TimerId id, double now) const {
    return IsScheduled(id) ? Find(id)->due - now : -1;
}

TimerQueue::Timer* TimerQueue::Find(TimerId id) {
    for (auto& t : timers_)
        if (t.id == id) return &t;
    return nullptr;
}

const TimerQueue::Timer* TimerQueue::Find(TimerId id) const {
    return const_cast<TimerQueue*>(this)->Find(id);
}

void TimerQueue::RunDue(double now) {
    TimerId newest = lastId_;
    for (;;) {
        // Earliest due first; ties in the order they were scheduled.
        Timer* next = nullptr;
        for (auto& t : timers_) {
            bool alive = t.call && !(t.hasOwner && t.owner.expired());
            if (!alive || t.id > newest || t.due > now) continue;
            if (!next || t.due < next->due || (t.due == next->due && t.id < next->id)) next = &t;
        }
        if (!next) break;
        auto call = next->call;  // the call may cancel or add timers
        if (next->interval > 0)
            next->due += next->interval;
        else
            next->call = nullptr;
        call();
    }
    std::erase_if(timers_,
                  [](const Timer& t) { return !t.call || (t.hasOwner && t.owner.expired()); });
}

}  // namespace kestrow
