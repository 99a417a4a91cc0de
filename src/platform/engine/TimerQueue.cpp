/*
 * Keeps the timers in a map by id and their due times in a separate heap of small entries. Cancel
 * touches only the map, and RunDue drops the leftover heap entry when it reaches the front. A
 * repeating timer gets a new heap entry for each run.
 */
#include "platform/engine/TimerQueue.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace kestrow {

TimerId TimerQueue::After(double now, double delay, std::function<void()> call,
                          LifeTokenWeak owner) {
    // Noted now, because later an expired token alone could not tell a timer without an owner from
    // one whose owner has gone.
    bool hasOwner = !owner.expired();
    return Add({now + std::max(0.0, delay), 0, std::move(call), std::move(owner), hasOwner});
}

TimerId TimerQueue::Every(double now, double firstDelay, double interval,
                          std::function<void()> call, LifeTokenWeak owner) {
    bool hasOwner = !owner.expired();
    // A zero interval would loop forever inside one RunDue.
    interval = std::max(interval, 1e-4);
    return Add(
        {now + std::max(0.0, firstDelay), interval, std::move(call), std::move(owner), hasOwner});
}

TimerId TimerQueue::Add(Timer timer) {
    // Ids start at 1 and keep growing, which RunDue relies on to recognise timers added while it
    // runs.
    const TimerId id = ++lastId_;
    Push({timer.due, id});
    timers_.emplace(id, std::move(timer));
    return id;
}

void TimerQueue::Push(Due due) {
    heap_.push_back(due);
    // The standard heap puts the largest element in front; std::greater turns that round so the
    // earliest due time comes first.
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void TimerQueue::Cancel(TimerId id) {
    timers_.erase(id);
}

bool TimerQueue::IsScheduled(TimerId id) const {
    const Timer* t = Find(id);
    return t && Alive(*t);
}

double TimerQueue::Remaining(TimerId id, double now) const {
    // A timer exactly one second overdue also gives -1; IsScheduled tells the two apart.
    return IsScheduled(id) ? Find(id)->due - now : -1;
}

TimerQueue::Timer* TimerQueue::Find(TimerId id) {
    auto it = timers_.find(id);
    return it == timers_.end() ? nullptr : &it->second;
}

const TimerQueue::Timer* TimerQueue::Find(TimerId id) const {
    return const_cast<TimerQueue*>(this)->Find(id);
}

void TimerQueue::RunDue(double now) {
    const TimerId newest = lastId_;
    std::vector<Due> added;  // scheduled while running: they wait for the next call
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        const Due next = heap_.back();
        heap_.pop_back();
        auto it = timers_.find(next.id);
        if (it == timers_.end() || it->second.due != next.due) continue;  // cancelled
        if (!Alive(it->second)) {
            timers_.erase(it);
            continue;
        }
        if (next.id > newest) {
            // Set aside, not pushed back at once, since the loop would otherwise pop the same
            // entry again without end.
            added.push_back(next);
            continue;
        }
        Timer& timer = it->second;
        std::function<void()> call;  // the call may cancel or add timers
        if (timer.interval > 0) {
            // Copied, because a callback that cancels its own timer would otherwise destroy the
            // function while it runs.
            call = timer.call;
            // Counts from the old due time, not from now, so the rhythm does not drift. With
            // interval 1, due 10 and now 12.5, it runs for 10, 11 and 12 and is next due at 13.
            timer.due += timer.interval;
            Push({timer.due, next.id});  // runs again in this call when still due
        } else {
            call = std::move(timer.call);
            timers_.erase(it);
        }
        call();
    }
    for (const Due& due : added)
        Push(due);
}

}  // namespace kestrow
