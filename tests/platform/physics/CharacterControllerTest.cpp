/*
 * Drives a capsule controller through small moves and checks where it ends up and what it reports:
 * ground contact, velocity, sliding state and bounds. The fixture puts the player on the floor and
 * settles it, so each test begins grounded at the origin. Tests then add boxes as walls, steps,
 * slopes or ceilings and move the player through the fixture's helpers or directly. After a
 * teleport the player has to be settled again before its ground contact means anything.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsScene.h"

namespace kestrow {

namespace {

// A capsule 2 m tall, radius 0.5, feet at the pivot, step offset 0.3 and a
// slope limit of 45 degrees, standing on a big floor at y 0.
struct Controller : PhysicsScene {
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
    void SetUp() override {
        Floor();
        player = Spawn(R"({"name": "Player", "layer": 9, "position": [0, 0.05, 0],
            "components": [{"type": "CharacterController", "radius": 0.5, "height": 2,
                            "center": [0, 1, 0], "stepOffset": 0.3, "slopeLimit": 45}]})");
        cc = player->GetComponent<CharacterController>();
        Settle();
    }
    Vector3 position() const { return player->transform().position(); }
    // Lets the capsule fall onto whatever is below it.
    void Settle() {
        // Moves at least once, even when already grounded, so the answer comes from the present
        // place and not from before a teleport. Fifty moves of 0.2 m reach 10 m down, and the cap
        // ends the loop when there is no ground.
        int i = 0;
        do
            cc->Move({0, -0.2f, 0});
        while (++i < 50 && !cc->isGrounded());
    }
    void Walk(Vector3 perStep, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The downward pull is added only while airborne, so on the ground the requested move
            // stays purely horizontal and any change of height comes from the controller itself.
            cc->Move(perStep + Vector3(0, cc->isGrounded() ? 0 : -0.2f, 0));
            world.Step(0.02f);
        }
    }
};

}  // namespace

TEST_F(Controller, StandsOnTheFloorAndIsNotGroundedInTheAir) {
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(position().y, 0, cc->skinWidth + 1e-3);
    cc->Move({0, 0, 0});
    EXPECT_TRUE(cc->isGrounded()) << "standing still keeps the ground";
    cc->Move({0, 3, 0});
    EXPECT_FALSE(cc->isGrounded());
    cc->Move({0, -1, 0});
    EXPECT_FALSE(cc->isGrounded()) << "still 2 m up";
    Settle();
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Controller, VelocityIsTheActualDisplacementOverTheStep) {
    cc->Move({0.1f, 0, 0});
    // A move counts as one 0.02 s step: 0.1 m / 0.02 s = 5 m/s.
    EXPECT_NEAR(cc->velocity().x, 5, 1e-3);
    Box("Wall", {1.2f, 1, 0}, {0.2f, 2, 4});
    physics.SyncTransforms();
    cc->Move({1, 0, 0});
    // Unblocked, 1 m in a step would read 50 m/s. The wall's near face is at x 1.1, so a capsule
    // of radius 0.5 stops near x 0.6, about 0.5 m from where it began, which gives roughly 25.
    EXPECT_LT(cc->velocity().x, 50) << "stopped by the wall";
    EXPECT_LT(position().x, 0.6f + 1e-3);
}

TEST_F(Controller, WalkingIntoAWallSlidesAlongIt) {
    Box("Wall", {0, 1, 2}, {20, 2, 0.5f});  // its near face at z 1.75
    Walk({0.05f, 0, 0.05f}, 60);
    EXPECT_NEAR(position().z, 1.25f, cc->skinWidth + 0.01f) << "against the wall";
    // Sixty steps of 0.05 m make 3 m along x, so the bound allows the wall to cost the sideways
    // motion less than 0.2 m.
    EXPECT_GT(position().x, 2.8f) << "and along it";
    EXPECT_NEAR(position().y, 0, 0.05f);
}

TEST_F(Controller, ClimbsAStepLowerThanTheStepOffsetAndNoHigher) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    // The heights lie on both sides of the 0.3 step offset, with 0.29 just under it. The box spans
    // z 2 to 4 and the walk asks for 4 m: a climber ends at the far edge, still on top, while a
    // blocked capsule stops one radius before the front face, at z 1.5. A longer walk would carry
    // the climber off the box.
    for (Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.4f, false}, Case{1.0f, false}}) {
        GameObject* step = Box("Step", {0, c.stepHeight / 2, 3}, {4, c.stepHeight, 2});
        player->transform().SetPosition({0, 0.05f, 0});
        Settle();
        Walk({0, 0, 0.1f}, 40);
        if (c.climbs) {
            EXPECT_NEAR(position().y, c.stepHeight, 0.05f) << c.stepHeight;
            EXPECT_GT(position().z, 2.5f) << c.stepHeight;
        } else {
            EXPECT_NEAR(position().y, 0, 0.05f) << c.stepHeight;
            EXPECT_LT(position().z, 1.51f) << c.stepHeight;
        }
        world.Destroy(step);
        world.Step(0.02f);
    }
}

TEST_F(Controller, SlidesDownGroundSteeperThanTheLimitOnly) {
    struct Case {
        float angle;
        bool slides;
    };
    // One angle on each side of the 45 degree limit.
    for (Case c : {Case{30, false}, Case{60, true}}) {
        // A slab tilted about x: its top rises towards -z.
        GameObject* slope = Box("Slope", {0, 3, 10}, {6, 1, 12}, 0, {c.angle, 0, 0});
        player->transform().SetPosition({0, 8, 10});
        Settle();
        ASSERT_TRUE(cc->isGrounded()) << c.angle;
        Vector3 start = position();
        std::vector<SlidingState> states{cc->slidingState()};  // after landing
        for (int i = 0; i < 10; ++i) {
            // A zero move asks for nothing, so any loss of height here is the controller's own
            // sliding.
            cc->Move({0, 0, 0});
            states.push_back(cc->slidingState());
        }
        if (c.slides) {
            EXPECT_LT(position().y, start.y - 0.1f) << c.angle;
            EXPECT_EQ(states[0], SlidingState::Starting);
            // Starting lasts for a single move: it is the state on landing, and the next move
            // already reports Sliding.
            EXPECT_EQ(states[1], SlidingState::Sliding);
            EXPECT_TRUE(cc->isSliding());
            cc->Move({0, 0.5f, 0});
            EXPECT_EQ(cc->slidingState(), SlidingState::None) << "an upward move ends sliding";
        } else {
            EXPECT_NEAR(position().y, start.y, 0.01f) << c.angle;
            EXPECT_EQ(states.back(), SlidingState::None);
        }
        world.Destroy(slope);
        world.Step(0.02f);
    }
}

TEST_F(Controller, AWalkUpASteepSlopeIsBlocked) {
    Box("Slope", {0, 0, 6}, {6, 1, 8}, 0, {-60, 0, 0});  // rises towards +z
    Walk({0, 0, 0.1f}, 60);
    // The slope leaves the floor at z 5.42; the capsule's rounded foot meets it a little before.
    EXPECT_LT(position().y, 0.05f);
    // Unblocked, the walk would reach z 6. The foot's sphere, centred 0.5 m up, touches the 60
    // degree face when its centre is 0.25 / sin 60 = 0.29 m before the foot of the slope, so at
    // about z 5.13.
    EXPECT_LT(position().z, 5.3f);
}

TEST_F(Controller, SlidingStopsOnFlatGround) {
    Box("Slope", {0, 1.5f, 5}, {6, 0.5f, 6}, 0, {60, 0, 0});
    player->transform().SetPosition({0, 5, 5});
    Settle();
    std::vector<SlidingState> seen{cc->slidingState()};
    // Records a state only when it changes, so the list shows the order of states and not how long
    // each lasted. The loop ends at None, or after 200 moves if sliding never ends.
    for (int i = 0; i < 200 && seen.back() != SlidingState::None; ++i) {
        cc->Move({0, cc->isGrounded() ? 0 : -0.2f, 0});
        if (seen.empty() || seen.back() != cc->slidingState()) seen.push_back(cc->slidingState());
    }
    EXPECT_EQ(seen, (std::vector<SlidingState>{SlidingState::Starting, SlidingState::Sliding,
                                               SlidingState::Stopping, SlidingState::None}));
    EXPECT_NEAR(position().y, 0, 0.05f) << "on the floor at the foot of the slope";
}

TEST_F(Controller, TrySetHeightKeepsTheFeetAndRefusesUnderALowCeiling) {
    ASSERT_TRUE(cc->TrySetHeight(1));
    EXPECT_FLOAT_EQ(cc->height, 1);
    EXPECT_NEAR(cc->bounds().min.y, position().y, 1e-3) << "the feet stay";
    EXPECT_NEAR(cc->bounds().max.y, position().y + 1, 1e-3);
    EXPECT_FLOAT_EQ(cc->defaultHeight(), 2);

    // The ceiling's underside is at 1.4 m: too low for a height of 2, high enough for 1.3.
    Box("Ceiling", {0, 1.5f, 0}, {4, 0.2f, 4});
    physics.SyncTransforms();
    Bounds before = cc->bounds();
    Vector3 centerBefore = cc->center;
    EXPECT_FALSE(cc->TrySetHeight(2)) << "no room to stand up";
    EXPECT_FLOAT_EQ(cc->height, 1);
    // A refused change must leave height, centre and bounds as they were, since a half-applied one
    // would push the capsule into the ceiling or lift its feet.
    EXPECT_EQ(cc->center, centerBefore);
    EXPECT_EQ(cc->bounds().max, before.max);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->TrySetHeight(1.3f)) << "a smaller rise still fits";
    EXPECT_TRUE(cc->TrySetHeight(0.5f)) << "shrinking always fits";
    // With radius 0.5 the capsule is 1 m wide, so a request for 0.5 still leaves it 1 m tall.
    EXPECT_NEAR(cc->bounds().size().y, 1, 1e-3) << "never shorter than its width";
}

TEST_F(Controller, PassesThroughItsOwnPartsOtherPlayersAndTriggers) {
    Spawn(R"({"name": "Other", "layer": 9, "position": [0, 0, 2],
        "components": [{"type": "CharacterController"}]})");
    Spawn(R"({"name": "Bush", "position": [0, 1, 4],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 1]}]})");
    // The hitbox is a child placed in front of the player, so it travels with the capsule and
    // would obstruct every step if it counted as an obstacle.
    GameObject* hitbox = world.CreateObject("Hitbox", &player->transform());
    hitbox->transform().SetLocalPosition({0, 1, 0.6f});
    hitbox->AddComponent<BoxCollider>();
    physics.SyncTransforms();
    Walk({0, 0, 0.1f}, 60);
    // The full 60 x 0.1 m must be covered; being held up by any of the three would leave the
    // player short.
    EXPECT_NEAR(position().z, 6, 1e-3);
}

}  // namespace kestrow
