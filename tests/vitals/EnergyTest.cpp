/*
 * Drives a survivor's health, hydration, nutrition, temperature and endurance on the server's
 * clock and checks what ticks, direct writes and bonuses do to them. Tests edit the JSON
 * definition before they spawn it and afterwards change the live components. As time advances, a
 * vital adds its recoveryPerTick at its own interval. Results are read either as current(), which
 * is limited by the present maximum, or as _current, the stored number.
 */
#include <gtest/gtest.h>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "VitalsTestComponents.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/Temperature.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// A survivor spawned on a running server, its vitals ticking on the world clock.
struct Vitals : ::testing::Test {
    VitalsSession session;
    nlohmann::json definition = SurvivorTemplate();
    GameObject* survivor = nullptr;

    void Spawn() { survivor = session.Spawn(definition); }
    template <class T>
    T& Get() {
        return *survivor->GetComponent<T>();
    }
    // The fixed frame length lets tests stop at moments such as 2.75 s and 3 s, where a tick must
    // not yet, or must just, have happened.
    void Advance(double seconds) { session.serverWorld().Advance(seconds, kExactFrame); }
};

}  // namespace

// Endurance would reach 3 + 10 = 13 but stops at its maximum of 10. Temperature counts hundredths
// of a degree, so ten ticks of -1 take 3650 to 3640.
TEST_F(Vitals, TenSecondsStandingStillCostTenOfEachAndRefillEndurance) {
    Spawn();
    Get<Endurance>().SetCurrent(3);
    Advance(10);
    EXPECT_EQ(Get<Health>().current(), 100);
    EXPECT_EQ(Get<Hydration>().current(), 90);
    EXPECT_EQ(Get<Nutrition>().current(), 90);
    EXPECT_EQ(Get<Temperature>().current(), 3640) << "0.10 °C colder";
    EXPECT_EQ(Get<Endurance>().current(), 10) << "recovered by 1 a tick, up to its max";
}

TEST_F(Vitals, TheFirstTickComesOneRecoveryIntervalAfterTheServerStart) {
    // With an interval of 3 s the ticks fall at 3, 6 and 9 s: none by 2.75, one at 3 and three by
    // 9, which leaves 97.
    Find(definition, "Hydration")["recoveryTickRate"] = 3;
    Spawn();
    Advance(2.75);
    EXPECT_EQ(Get<Hydration>().current(), 100);
    Advance(0.25);
    EXPECT_EQ(Get<Hydration>().current(), 99);
    Advance(6);
    EXPECT_EQ(Get<Hydration>().current(), 97);
}

TEST_F(Vitals, WithoutSpawnFullAnEnergyStartsEmptyButStillTicks) {
    Find(definition, "Endurance")["spawnFull"] = false;
    Spawn();
    EXPECT_EQ(Get<Endurance>().current(), 0);
    EXPECT_EQ(Get<Hydration>().current(), 100);
    Advance(2);
    EXPECT_EQ(Get<Endurance>().current(), 2);
}

// Only the part below zero is passed on. The first tick takes 1 to 0 and passes nothing; the next
// five each take 1 from 0, so health loses 5. The event marks the change to zero and stays silent
// while the value remains there.
TEST_F(Vitals, AnEmptyHydrationDrainsHealthEveryTickWithoutANewEmptyEvent) {
    Find(definition, "Hydration")["underflowInto"] = "@:Health";
    Spawn();
    auto& hydration = Get<Hydration>();
    int empties = 0;
    hydration.onEmpty.AddListener([&] { ++empties; });
    hydration.SetCurrent(1);
    Advance(1);
    EXPECT_EQ(hydration.current(), 0);
    EXPECT_EQ(Get<Health>().current(), 100) << "the last drop reached 0 exactly: no excess";
    Advance(5);
    EXPECT_EQ(hydration.current(), 0);
    EXPECT_EQ(Get<Health>().current(), 95);
    EXPECT_EQ(empties, 1);
}

TEST_F(Vitals, ARunningSurvivorEmptiesEnduranceOnceThenRecoversWhenStopping) {
    Spawn();
    auto& endurance = Get<Endurance>();
    int empties = 0;
    endurance.onEmpty.AddListener([&] { ++empties; });
    endurance.SetCurrent(1);
    // Running gives -1 a tick instead of +1: the first tick empties endurance, two more find it at
    // 0 without a second event, and three walking ticks bring back 3.
    Get<TestMovement>().state = MoveState::RUNNING;
    Advance(1);
    EXPECT_EQ(endurance.current(), 0);
    Advance(2);
    EXPECT_EQ(endurance.current(), 0);
    EXPECT_EQ(empties, 1);
    Get<TestMovement>().state = MoveState::WALKING;
    Advance(3);
    EXPECT_EQ(endurance.current(), 3);
}

TEST_F(Vitals, EnduranceDrainsOnlyInItsDrainStatesAndTheDrainReplacesRecovery) {
    // The template's list replaces the default one, which is why RUNNING recovers here. SWIMMING
    // gives -3, not -3 + 2 = -1, because a drain takes the place of recovery.
    Find(definition, "Endurance")["drainStates"] = {{{"state", 7}, {"drain", -3}},
                                                    {{"state", 7}, {"drain", -9}}};
    Find(definition, "Endurance")["_recoveryPerTick"] = 2;
    Spawn();
    auto& endurance = Get<Endurance>();
    struct Case {
        MoveState state;
        bool drains;
        int32_t perTick;
    };
    for (Case c : {Case{MoveState::SWIMMING, true, -3}, Case{MoveState::RUNNING, false, 2},
                   Case{MoveState::IDLE, false, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Get<TestMovement>().state = c.state;
        DrainState found;
        EXPECT_EQ(endurance.IsInDrainState(found), c.drains);
        if (c.drains) EXPECT_EQ(found, (DrainState{c.state, c.perTick})) << "the first entry wins";
        EXPECT_EQ(endurance.recoveryPerTick(), c.perTick);
    }
}

TEST_F(Vitals, ByDefaultRunningAndJumpingDrainEndurance) {
    Spawn();
    EXPECT_EQ(Get<Endurance>().drainStates,
              (std::vector<DrainState>{{MoveState::RUNNING, -1}, {MoveState::AIRBORNE, -1}}));
}

TEST_F(Vitals, AtZeroHealthNoVitalChangesWhateverItsRecovery) {
    Find(definition, "Health")["baseRecoveryPerTick"] = 5;
    Spawn();
    Get<Hydration>().SetCurrent(50);
    Get<Endurance>().SetCurrent(4);
    // Health at zero holds back the ticks of the other vitals too: hydration loses nothing and
    // endurance gains nothing in five seconds.
    Get<Health>().SetCurrent(0);
    Advance(5);
    EXPECT_EQ(Get<Health>().current(), 0) << "not even health's own recovery brings it back";
    EXPECT_EQ(Get<Hydration>().current(), 50);
    EXPECT_EQ(Get<Endurance>().current(), 4);
    EXPECT_EQ(Get<Temperature>().current(), 3650);
}

TEST_F(Vitals, ADisabledEnergyStandsStill) {
    Spawn();
    Get<Hydration>().SetEnabled(false);
    Advance(3);
    EXPECT_EQ(Get<Hydration>().current(), 100);
    EXPECT_EQ(Get<Nutrition>().current(), 97);
}

TEST_F(Vitals, ALoweredMaximumReadsAsTheNewMaximumUntilTheNextWrite) {
    Find(definition, "TestBonus")["health"] = 20;
    Spawn();
    auto& health = Get<Health>();
    EXPECT_EQ(health.max(), 120);
    EXPECT_EQ(health.current(), 120) << "spawned full, bonus included";
    Get<TestBonus>().health = 0;  // the worn item comes off
    EXPECT_EQ(health.max(), 100);
    EXPECT_EQ(health.current(), 100);
    EXPECT_EQ(health._current.get(), 120) << "the stored value waits for the next write";
    Get<TestBonus>().health = 20;
    EXPECT_EQ(health.current(), 120) << "nothing was lost while it waited";
    Get<TestBonus>().health = 0;
    // current() gives the limited 100, so 99 is stored. Starting from the stored 120 would write
    // 119, which is clamped to 100, and the lost point would not show.
    health.SetCurrent(health.current() - 1);
    EXPECT_EQ(health._current.get(), 99);
}

TEST_F(Vitals, BonusesAddToMaximumAndRecoveryOfTheirOwnVitalOnly) {
    Find(definition, "TestBonus")["hydration"] = 30;
    Find(definition, "TestBonus")["healthRecovery"] = 2;
    Spawn();
    EXPECT_EQ(Get<Hydration>().max(), 130);
    EXPECT_EQ(Get<Nutrition>().max(), 100);
    EXPECT_EQ(Get<Health>().recoveryPerTick(), 2);
    EXPECT_EQ(Get<Hydration>().recoveryPerTick(), -1);
}

// The vitals keep the list of their object's bonus components; one destroyed
// on its own (the object stays) stops counting once it is gone.
TEST_F(Vitals, ABonusComponentDestroyedAloneStopsCountingAtTheEndOfItsFrame) {
    Find(definition, "TestBonus")["health"] = 20;
    Find(definition, "TestBonus")["hydration"] = 30;
    Spawn();
    ASSERT_EQ(Get<Health>().max(), 120);
    ASSERT_EQ(Get<Hydration>().max(), 130);
    session.serverWorld().Destroy(&Get<TestBonus>());
    EXPECT_EQ(Get<Health>().max(), 120) << "it is still there until the frame ends";
    session.serverWorld().Step(kExactFrame);
    EXPECT_EQ(Get<Health>().max(), 100);
    EXPECT_EQ(Get<Hydration>().max(), 100);
}

TEST_F(Vitals, WritesAreClampedAndOnlyADropToZeroRaisesTheEmptyEvent) {
    Spawn();
    auto& nutrition = Get<Nutrition>();
    int empties = 0;
    nutrition.onEmpty.AddListener([&] { ++empties; });
    struct Case {
        int32_t write;
        int32_t stored;
        int emptiesAfter;
    };
    // The cases share one component and run in order: 250 is cut to 100, -7 becomes 0 with the
    // first event, writes at zero raise none, and only after 40 can a write of 0 raise the second.
    for (Case c : {Case{250, 100, 0}, Case{-7, 0, 1}, Case{0, 0, 1}, Case{-1, 0, 1},
                   Case{40, 40, 1}, Case{0, 0, 2}}) {
        SCOPED_TRACE(c.write);
        nutrition.SetCurrent(c.write);
        EXPECT_EQ(nutrition._current.get(), c.stored);
        EXPECT_EQ(empties, c.emptiesAfter);
    }
}

TEST_F(Vitals, PercentIsTheShareOfTheMaximumAndZeroForAnEmptyOrZeroMaximum) {
    Spawn();
    auto& health = Get<Health>();
    health.SetCurrent(25);
    EXPECT_FLOAT_EQ(health.Percent(), 0.25f);
    health.SetCurrent(0);
    EXPECT_EQ(health.Percent(), 0.0f);
    health.SetCurrent(50);
    // With a maximum of 0 the share must come out as 0 instead of a division by zero.
    health.baseHealth = 0;
    EXPECT_EQ(health.current(), 0);
    EXPECT_EQ(health.Percent(), 0.0f);
}

TEST_F(Vitals, AHugeBonusIsPinnedToTheIntegerRangeInsteadOfWrapping) {
    // 100 + 2147483647 does not fit in 32 bits and must be held at the limit. The tick below adds
    // the same huge number to a current already at that limit, so that sum must be pinned as well.
    Find(definition, "TestBonus")["health"] = 2147483647;
    Spawn();
    auto& health = Get<Health>();
    EXPECT_EQ(health.max(), 2147483647);
    health.baseRecoveryPerTick = 2147483647;
    Advance(1);
    EXPECT_EQ(health.current(), 2147483647);
}

TEST_F(Vitals, BadTemplateValuesAreRefusedWithALogLineAndTheDefaultsStay) {
    // The refused list leaves the two default entries in place, and the refused interval stops
    // Nutrition alone: Hydration still loses 3.
    Find(definition, "Endurance")["drainStates"] = {{{"state", 12}, {"drain", -1}}};
    Find(definition, "Nutrition")["recoveryTickRate"] = 0;
    Spawn();
    LogCapture& log = session.serverLog();
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Endurance.drainStates"));
    EXPECT_EQ(Get<Endurance>().drainStates.size(), 2u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "recoveryTickRate 0"));
    Advance(3);
    EXPECT_EQ(Get<Nutrition>().current(), 100) << "no tick, and no endless loop of them";
    EXPECT_EQ(Get<Hydration>().current(), 97);
}
