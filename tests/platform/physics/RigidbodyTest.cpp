/*
 * Checks how a dynamic body moves under gravity, forces, the kinematic switch and ignored
 * collisions. Each test starts with a 2 kg crate at y 5 above the floor and advances the world in
 * steps of 0.02 s, then reads the result from the crate's transform or the body's velocity.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"

namespace kestrow {

namespace {

struct Bodies : PhysicsScene {
    GameObject* crate = nullptr;
    Rigidbody* body = nullptr;
    void SetUp() override {
        Floor();
        crate = Spawn(R"({"name": "Crate", "position": [0, 5, 0],
            "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2}]})");
        body = crate->GetComponent<Rigidbody>();
    }
    float Height() const { return crate->transform().position().y; }
};

}  // namespace

TEST_F(Bodies, GravityPullsABodyDownOntoTheFloor) {
    Steps(25);  // half a second: about 1.2 m of free fall
    EXPECT_NEAR(Height(), 5 - 0.5f * 9.81f * 0.25f, 0.1f);
    // Free fall for 0.5 s gives 4.9 m/s; the bound leaves some room for damping and step error.
    EXPECT_LT(body->velocity().y, -4.5f);
    Steps(150);
    // The unit crate's centre rests half a metre above the floor's top at y 0.
    EXPECT_NEAR(Height(), 0.5f, 0.05f) << "resting on the floor";
}

TEST_F(Bodies, AKinematicBodyHoldsUntilSwitchedBack) {
    body->SetKinematic(true);
    Steps(25);
    EXPECT_FLOAT_EQ(Height(), 5);
    crate->transform().SetPosition({0, 3, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(Height(), 3) << "moved by its transform";
    body->SetKinematic(false);
    Steps(25);
    // Another half second of fall from y 3 takes the crate to about 1.8.
    EXPECT_LT(Height(), 2.0f);
}

TEST_F(Bodies, ForcesFollowTheirMode) {
    struct Case {
        ForceMode mode;
        Vector3 push;
        float expectedSpeed;  // along x after one step; mass 2
    };
    const Case cases[] = {
        {ForceMode::Impulse, {4, 0, 0}, 2},
        {ForceMode::VelocityChange, {4, 0, 0}, 4},
        {ForceMode::Force, {100, 0, 0}, 1},  // 100 N / 2 kg over 0.02 s
        {ForceMode::Acceleration, {50, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        // Clears the speed left by the previous row. Gravity keeps pulling, but only along y, and
        // four steps are too short for the crate to reach the floor, so no friction disturbs x.
        body->SetVelocity({0, 0, 0});
        body->AddForce(c.push, c.mode);
        Steps(1);
        EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 0.01f) << static_cast<int>(c.mode);
    }
}

TEST_F(Bodies, IgnoringTheFloorLetsTheBodyFallThrough) {
    Collider* floor = world.Find("Floor")->GetComponent<Collider>();
    physics.IgnoreCollision(*floor, *crate->GetComponent<Collider>());
    Steps(100);
    // Two seconds of free fall cover almost 20 m; a crate held by the floor would stay at 0.5.
    EXPECT_LT(Height(), -5);
}

}  // namespace kestrow
