/*
 * Checks timers on a clock moved by hand, either through a world's Advance or by giving a bare
 * TimerQueue the time in each call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/World.h"

using namespace kestrow;

TEST(Timers, OneShotAndRepeatingRunOnTheVirtualClock) {
    World world;
    std::vector<std::string> calls;
    world.After(0.5, [&] { calls.push_back("once"); });
    world.Every(1.0, 1.0, [&] { calls.push_back("tick"); });
    world.Advance(0.4);
    EXPECT_TRUE(calls.empty());
    world.Advance(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"once"}));
    // The clock goes from 0.6 to 3.1 and passes 1.0, 2.0 and 3.0, hence three ticks.
    world.Advance(2.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "tick", "tick", "tick"}));
}

TEST(Timers, RepeatingTimerCatchesUpMissedIntervalsInOrder) {
    TimerQueue timers;
    std::vector<int> order;
    timers.Every(0, 1, 1, [&] { order.push_back(1); });
    timers.After(0, 2.5, [&] { order.push_back(2); });
    timers.RunDue(3.0);
    // Calls run in order of due time across timers: the repeating one at 1 and 2, the single one
    // at 2.5, then the repeating one at 3.
    EXPECT_EQ(order, (std::vector<int>{1, 1, 2, 1}));
}

TEST(Timers, CancelAndOwnerDestructionStopATimer) {
    World world;
    int cancelled = 0, owned = 0;
    TimerId id = world.Every(0.1, 0.1, [&] { ++cancelled; });
    GameObject* o = world.CreateObject("o");
    auto* c = o->AddComponent<Component>();
    // Started through the component, this timer ends with its object and needs no Cancel.
    c->InvokeRepeating(0.1, 0.1, [&] { ++owned; });
    world.Advance(0.25);
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(owned, 2);
    world.timers().Cancel(id);
    world.Destroy(o);
    world.Advance(1.0);
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(owned, 2);
    EXPECT_FALSE(world.timers().IsScheduled(id));
}

TEST(Timers, TimerAddedByATimerWaitsForTheNextRun) {
    TimerQueue timers;
    int inner = 0;
    // The inner timer is due at once, yet waits for the next RunDue; otherwise timers that add
    // timers without delay could keep one run going forever.
    timers.After(0, 0, [&] { timers.After(0, 0, [&] { ++inner; }); });
    timers.RunDue(0);
    EXPECT_EQ(inner, 0);
    timers.RunDue(0);
    EXPECT_EQ(inner, 1);
}

TEST(Timers, RemainingCountsDownAndIsMinusOneWhenDone) {
    TimerQueue timers;
    TimerId id = timers.After(10, 5, [] {});
    // Due at 10 + 5 = 15, so 3 remain at 12.
    EXPECT_DOUBLE_EQ(timers.Remaining(id, 12), 3);
    timers.RunDue(15);
    EXPECT_EQ(timers.Remaining(id, 15), -1);
}
