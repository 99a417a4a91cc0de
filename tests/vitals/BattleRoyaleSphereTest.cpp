/*
 * Tests the shrinking zone that hurts players outside it, on a server world advanced in exact
 * frames. The fixture spawns the sphere and the players from JSON definitions and hands the
 * players to the sphere through the online player registry. The tests then advance the world by
 * whole seconds, one damage tick each, and compare health and radius with values worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "VitalsTestComponents.h"
#include "vitals/BattleRoyaleSphere.h"
#include "vitals/Health.h"
#include "vitals/OnlinePlayerEntities.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// A sphere of radius 10 at the origin, stretched to 20 by its largest axis,
// and survivors lent to it as the server's online players.
struct Sphere : ::testing::Test {
    VitalsSession session;
    BattleRoyaleSphere* sphere = nullptr;
    std::vector<Entity*> online;

    void SetUp() override {
        // The list is a callback that is asked anew each time, so players spawned after the sphere
        // are included too.
        session.serverWorld().registry<OnlinePlayerEntities>().list = [this] { return online; };
    }
    void SpawnSphere(float shrinkSpeed) {
        nlohmann::json definition = {
            {"name", "Zone"},
            {"scale", {1, 2, 0.5}},
            {"components",
             {ComponentOf("NetworkIdentity"),
              ComponentOf("SphereCollider", {{"isTrigger", true}, {"radius", 10}}),
              ComponentOf("BattleRoyaleSphere",
                          {{"collider", "@:SphereCollider"}, {"shrinkSpeed", shrinkSpeed}})}}};
        sphere = session.Spawn(definition)->GetComponent<BattleRoyaleSphere>();
    }
    Health& SpawnPlayer(const Vector3& position) {
        nlohmann::json definition = SurvivorTemplate();
        // Health of 1000 makes the loss easy to count, and the high defence would show at once if
        // it reduced the damage.
        Find(definition, "Health")["baseHealth"] = 1000;
        Find(definition, "Combat")["baseDefense"] = 500;
        GameObject* player = session.Spawn(definition, position);
        online.push_back(player->GetComponent<TestSurvivor>());
        return *player->GetComponent<Health>();
    }
};

}  // namespace

TEST_F(Sphere, OnTheSurfaceIsSafeAndOneStepOutsideCostsTheTickEverySecond) {
    SpawnSphere(0);
    ASSERT_FLOAT_EQ(sphere->radius(), 20.0f);
    // Exactly 20 from the centre still counts as inside, and 20.5 does not. The inner player is 5
    // away. Three ticks of 100 take the outer one from 1000 to 700.
    Health& onSurface = SpawnPlayer({0, 0, 20});
    Health& outside = SpawnPlayer({0, 0, 20.5f});
    Health& inside = SpawnPlayer({3, 0, -4});
    session.serverWorld().Advance(3, kExactFrame);
    EXPECT_EQ(onSurface.current(), 1000);
    EXPECT_EQ(inside.current(), 1000);
    EXPECT_EQ(outside.current(), 700) << "defence 500 is ignored";
}

TEST_F(Sphere, ItsDamageNeedsNoMinimumAndStopsAtZero) {
    SpawnSphere(0);
    // Three ticks of 400 would take 1200 from 1000, so the last one must stop at zero.
    sphere->damagePerTick = 400;
    Health& outside = SpawnPlayer({50, 0, 0});
    session.serverWorld().Advance(3, kExactFrame);
    EXPECT_EQ(outside._current.get(), 0);
}

TEST_F(Sphere, ItShrinksExponentiallyOnTheServer) {
    SpawnSphere(0.01f);
    World& world = session.serverWorld();
    world.Advance(2, kExactFrame);
    // Each frame multiplies the scale by 1 - speed * frame time. Two seconds are 8 frames of 0.25
    // s, so the factor is 0.9975 to the power 8, about 0.980, and the radius about 19.6.
    const float expected = std::pow(1.0f - 0.01f * kExactFrame, 8.0f);
    // The y axis has the largest scale, 2, and so it sets the radius.
    EXPECT_NEAR(sphere->transform().localScale().y, 2 * expected, 1e-5);
    EXPECT_NEAR(sphere->radius(), 20 * expected, 1e-4);
}

TEST_F(Sphere, APlayerLeftOutsideByTheShrinkStartsTakingDamage) {
    SpawnSphere(0.1f);
    // The factor per frame is 0.975: after 8 frames 20 * 0.817 is still beyond 15, after 12 frames
    // 20 * 0.738 is not. Only the third tick hurts, which leaves 900.
    Health& player = SpawnPlayer({0, 0, 15});
    session.serverWorld().Advance(2, kExactFrame);  // radius 16.3 at the second tick
    EXPECT_EQ(player.current(), 1000);
    session.serverWorld().Advance(1, kExactFrame);  // 14.8 at the third
    EXPECT_EQ(player.current(), 900);
}
