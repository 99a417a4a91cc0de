#include <gtest/gtest.h>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "vitals/Hydration.h"
#include "vitals/Temperature.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Fires are trigger spheres of radius 4 with a HeatSource, like the campfire's
// "Heat" child; the survivor walks about on a character controller, which is
// what makes Bullet report its trigger contacts.
struct HeatSources : ::testing::Test {
    VitalsSession session;
    GameObject* survivor = nullptr;
    Temperature* temperature = nullptr;

    void SetUp() override {
        nlohmann::json definition = SurvivorTemplate();
        definition["components"].push_back(ComponentOf("CharacterController"));
        Find(definition, "Temperature")["overflowInto"] = "@:Hydration";
        Find(definition, "Hydration")["baseRecoveryPerTick"] = 0;
        survivor = session.Spawn(definition, {-20, 0, 0});
        temperature = survivor->GetComponent<Temperature>();
    }

    HeatSource* AddFire(const std::string& name, const Vector3& position, int32_t bonus) {
        World& world = session.serverWorld();
        world.templates().Add(
            name, {{"name", name},
                   {"components",
                    {ComponentOf("SphereCollider", {{"isTrigger", true}, {"radius", 4}}),
                     ComponentOf("HeatSource", {{"recoveryBonus", bonus}})}}});
        return world.Instantiate(name, position)->GetComponent<HeatSource>();
    }
    // Puts the survivor there and lets one physics step report the contacts.
    void WalkTo(float x) {
        survivor->transform().SetPosition({x, 0, 0});
        session.Step();
    }
};

}  // namespace

TEST_F(HeatSources, ADefaultFireWarmsBy99ATickUpToTheMaximumAndPassesTheExcessOn) {
    AddFire("Campfire", {0, 0, 0}, 100);
    WalkTo(1);
    ASSERT_NE(temperature->currentHeatSource.get(), nullptr);
    EXPECT_EQ(temperature->recoveryPerTick(), 99);
    auto* hydration = survivor->GetComponent<Hydration>();
    temperature->SetCurrent(3500);
    hydration->SetCurrent(50);
    World& world = session.serverWorld();
    world.Advance(1);  // the ticks fall on whole seconds after the spawn at 0
    EXPECT_EQ(temperature->current(), 3599);
    EXPECT_EQ(hydration->current(), 50);
    world.Advance(1);
    EXPECT_EQ(temperature->current(), 3650);
    EXPECT_EQ(hydration->current(), 98) << "3698 is 48 above the maximum";
    world.Advance(1);
    EXPECT_EQ(temperature->current(), 3650);
    EXPECT_EQ(hydration->current(), 100);
}

TEST_F(HeatSources, OnlyAStrictlyNearerFireTakesOverOnEntering) {
    HeatSource* left = AddFire("Left", {0, 0, 0}, 100);
    HeatSource* right = AddFire("Right", {6, 0, 0}, 10);
    WalkTo(-2);
    EXPECT_EQ(temperature->currentHeatSource.get(), left);
    WalkTo(2.5f);  // enters the right fire's trigger, still nearer the left one
    EXPECT_EQ(temperature->currentHeatSource.get(), left);
    WalkTo(3.5f);  // now nearer the right one, but nothing was entered
    EXPECT_EQ(temperature->currentHeatSource.get(), left);
    WalkTo(-20);
    WalkTo(3.2f);  // both entered in one step: the nearer one wins whatever the order
    EXPECT_EQ(temperature->currentHeatSource.get(), right);
    EXPECT_EQ(temperature->recoveryPerTick(), 9);
}

TEST_F(HeatSources, LeavingTheCurrentFireLeavesNoneEvenInsideAnother) {
    HeatSource* left = AddFire("Left", {0, 0, 0}, 100);
    HeatSource* right = AddFire("Right", {6, 0, 0}, 10);
    WalkTo(-2);
    WalkTo(2.5f);
    ASSERT_EQ(temperature->currentHeatSource.get(), left);
    WalkTo(4.5f);  // out of the left trigger, still inside the right one
    EXPECT_EQ(temperature->currentHeatSource.get(), nullptr);
    EXPECT_EQ(temperature->recoveryPerTick(), -1);
    WalkTo(12);
    WalkTo(8);
    EXPECT_EQ(temperature->currentHeatSource.get(), right) << "entered anew";
    WalkTo(-2);  // leaving a fire that is not the current one changes nothing
    EXPECT_EQ(temperature->currentHeatSource.get(), left);
}

TEST_F(HeatSources, ATriggerWithoutAHeatSourceOrASolidFireDoesNotWarm) {
    World& world = session.serverWorld();
    world.templates().Add(
        "Pond",
        {{"name", "Pond"},
         {"components", {ComponentOf("SphereCollider", {{"isTrigger", true}, {"radius", 4}})}}});
    world.templates().Add(
        "Brazier", {{"name", "Brazier"},
                    {"components",
                     {ComponentOf("SphereCollider", {{"radius", 1}}), ComponentOf("HeatSource")}}});
    world.Instantiate("Pond", {0, 0, 0});
    world.Instantiate("Brazier", {10, 0, 0});
    WalkTo(0);
    EXPECT_EQ(temperature->currentHeatSource.get(), nullptr);
    WalkTo(10.8f);
    EXPECT_EQ(temperature->currentHeatSource.get(), nullptr);
}

TEST_F(HeatSources, AFireThatIsPutOutStopsWarming) {
    HeatSource* fire = AddFire("Campfire", {0, 0, 0}, 100);
    WalkTo(1);
    ASSERT_EQ(temperature->currentHeatSource.get(), fire);
    session.serverWorld().Destroy(&fire->gameObject());
    session.Step();
    EXPECT_EQ(temperature->currentHeatSource.get(), nullptr);
    EXPECT_EQ(temperature->recoveryPerTick(), -1);
}
