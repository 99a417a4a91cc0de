// The stakes of thirst and hunger for the shipped survivor, on a server whose
// clock is stepped in exact quarter seconds: a full character lasts a good
// while, an empty vital stops the health's recovery and kills within a few
// minutes, and drinking or eating lets it recover again.
#include <gtest/gtest.h>

#include <string>

#include "../vitals/VitalsSession.h"
#include "InteractionSession.h"
#include "SurvivorSession.h"
#include "player/PlayerRespawning.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/Temperature.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

struct EmptyVitals : ::testing::Test {
    VitalsSession session;
    Player* player = nullptr;

    void SetUp() override {
        AddSolidBox(session.serverWorld(), "Floor", {0, -0.5f, 0}, {40, 1, 40});
        player = CreateSurvivor(session.serverWorld(), "Sam");
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(session.server->Spawn(player->gameObject()));
        session.Step(kExactFrame);
    }
    Health& health() { return *player->health; }
    Hydration& hydration() { return *player->hydration; }
    Nutrition& nutrition() { return *player->nutrition; }
    double now() { return session.serverWorld().time(); }
    void Run(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-9)
            session.Step(kExactFrame);
    }
};

}  // namespace

TEST_F(EmptyVitals, AFreshSurvivorLastsTenMinutesWithoutDrinkingOrEating) {
    Run(600);
    EXPECT_GT(hydration().current(), 0);
    EXPECT_GT(nutrition().current(), 0);
    EXPECT_EQ(health().current(), health().max());
}

TEST_F(EmptyVitals, AnEmptyVitalStopsRecoveryAndKillsWithinAFewMinutes) {
    struct Case {
        const char* what;
        bool thirsty, hungry;
        double atLeast, atMost;  // seconds from full health to death
    };
    const Case cases[] = {
        {"thirst", true, false, 150, 210},
        {"hunger", false, true, 150, 210},
        {"thirst and hunger", true, true, 75, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Energy* vital : player->gameObject().GetComponents<Energy>())
            vital->SetCurrent(vital->max());
        if (c.thirsty) hydration().SetCurrent(0);
        if (c.hungry) nutrition().SetCurrent(0);
        const double start = now();
        int32_t lowest = health().current();
        while (health().current() > 0 && now() - start < 600) {
            session.Step(kExactFrame);
            ASSERT_LE(health().current(), lowest) << "no recovery while a vital is empty";
            lowest = health().current();
        }
        const double died = now() - start;
        EXPECT_EQ(health().current(), 0);
        EXPECT_GE(died, c.atLeast);
        EXPECT_LE(died, c.atMost);
        // Dead, so frozen until the respawn; bring the body back for the next case.
        player->GetComponent<PlayerRespawning>()->onRespawn.Invoke();
        ASSERT_GT(health().current(), 0);
    }
}

TEST_F(EmptyVitals, DrinkingLetsTheHealthRecoverAgain) {
    hydration().SetCurrent(0);
    Run(60);
    const int32_t weakened = health().current();
    ASSERT_LT(weakened, health().max() - 20);
    hydration().SetCurrent(50);
    Run(20);
    EXPECT_EQ(health().current(), weakened + 10) << "one point per two seconds";
}
