/*
 * Checks that a hinged leaf turns at a fixed speed towards the angle its animator's "Open" flag
 * asks for, and that culling can keep it still. Each test builds the same gate, sets the flag,
 * steps the world and reads the angle; the first also follows a point on the leaf to prove the
 * transform really turned.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/HingePose.h"
#include "platform/engine/World.h"

using namespace kestrow;
using nlohmann::json;

namespace {

// A leaf 1 m wide on a hinge at its left edge, in a world that draws nothing.
GameObject* Gate(World& world, int cullingMode) {
    // The hinge sits at the origin and Tip 1 m along +X, so the tip's world position shows the
    // angle directly.
    return world.InstantiateDefinition(
        {{"name", "Gate"},
         {"components",
          {{{"type", "Animator"}, {"cullingMode", cullingMode}},
           {{"type", "HingePose"}, {"hinge", "@Hinge"}, {"openAngle", 90}, {"speed", 180}}}},
         {"children",
          {{{"name", "Hinge"}, {"children", {{{"name", "Tip"}, {"position", {1, 0, 0}}}}}}}}});
}

}  // namespace

TEST(HingePose, SwingsAtItsSpeedToTheOpenAngleAndBack) {
    World world;
    GameObject* gate = Gate(world, 0);
    auto* pose = gate->GetComponent<HingePose>();
    Transform& tip = *gate->transform().Find("Hinge/Tip");
    gate->GetComponent<Animator>()->SetBool("Open", true);
    world.Step(0.25f);
    // 180 degrees per second for 0.25 s is 45 degrees. The next 0.5 s would add 90 and reach 135,
    // so the swing must stop at the open angle of 90.
    EXPECT_FLOAT_EQ(pose->angle(), 45);
    EXPECT_FALSE(pose->settled());
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(pose->angle(), 90);
    EXPECT_TRUE(pose->settled());
    // A quarter turn about +Y takes the tip from +X to -Z.
    EXPECT_NEAR(tip.position().x, 0, 1e-5);
    EXPECT_NEAR(tip.position().z, -1, 1e-5);
    gate->GetComponent<Animator>()->SetBool("Open", false);
    // Closing 90 degrees takes 0.5 s, so one second in quarter steps leaves time to spare and must
    // not carry the angle below 0.
    world.Advance(1, 0.25f);
    EXPECT_FLOAT_EQ(pose->angle(), 0);
    EXPECT_NEAR(tip.position().x, 1, 1e-5);
}

TEST(HingePose, StandsStillWhereNobodyWatchesUnlessItAlwaysAnimates) {
    struct Case {
        int cullingMode;
        bool headless;
        float angle;
    };
    // Mode 0 swings even in a headless world, while 1 and 2 stay at 0 there. The last case repeats
    // mode 1 in a world that is not headless, where it does open.
    for (Case c : {Case{0, true, 90}, Case{1, true, 0}, Case{2, true, 0}, Case{1, false, 90}}) {
        SCOPED_TRACE(c.cullingMode);
        World world{{.headless = c.headless}};
        GameObject* gate = Gate(world, c.cullingMode);
        gate->GetComponent<Animator>()->SetBool("Open", true);
        world.Advance(1, 0.25f);
        EXPECT_FLOAT_EQ(gate->GetComponent<HingePose>()->angle(), c.angle);
    }
}
