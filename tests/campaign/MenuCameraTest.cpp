/*
 * Drives the menu's and the login screen's camera components, and the delayed audio start, with
 * fixed frames and no window. Each test builds its object from a JSON definition, steps the world
 * so that the components run, and reads their fields or the transform. Mouse input is queued
 * before a step and takes effect in it, so the number of frames decides what a test can see.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "campaign/AudioSourceStartTime.h"
#include "campaign/CameraRide.h"
#include "campaign/CameraRotate.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerRegistry.h"

using namespace kestrow;

namespace {

constexpr float kFrame = 0.02f;

// The menu's orbit camera on a device with a mouse; the input is queued
// between frames as the window would queue it.
struct OrbitCamera : ::testing::Test {
    World world;
    // Declared after the world it is added to, since members are initialised in order.
    InputService& input = world.AddService<InputService>(world);
    CameraRotate* orbit = nullptr;

    void Make(const char* fields) {
        auto definition = nlohmann::json::parse(R"({"name": "MenuCamera", "position": [0, 2, -10],
            "components": [{"type": "CameraRotate"}]})");
        // Merges the test's fields into the component's definition; fields it does not name keep
        // the component's defaults.
        definition["components"][0].update(nlohmann::json::parse(fields));
        orbit = world.InstantiateDefinition(definition)->GetComponent<CameraRotate>();
        // This first step already counts as one update of the idle time.
        world.Step(kFrame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Step(kFrame);
    }
};

TEST_F(OrbitCamera, LeftAloneItStartsTurningAfterItsIdleTimeAndADragStopsIt) {
    Make(R"({"rotateOnOff": 1})");
    float start = orbit->xDeg;
    // 49 updates of 0.02 s make 0.98 s, just under the second.
    Frames(48);  // 49 updates so far: not yet idle for more than a second
    EXPECT_FLOAT_EQ(orbit->xDeg, start);
    // Now 109 updates, or 2.18 s, so the turning has begun.
    Frames(60);
    EXPECT_GT(orbit->xDeg, start);
    EXPECT_GT(orbit->idleSmooth, 0);
    input.PressMouseButton(MouseButton::Left);
    Frames(1);
    EXPECT_EQ(orbit->idleTimer, 0);
    EXPECT_EQ(orbit->idleSmooth, 0);
    input.ReleaseMouseButton(MouseButton::Left);
    float afterDrag = orbit->xDeg;
    // 40 frames are 0.8 s, again too short for the idle turning to restart after the drag reset
    // its timer.
    Frames(40);
    EXPECT_FLOAT_EQ(orbit->xDeg, afterDrag);
}

TEST_F(OrbitCamera, WithoutAnIdleTimeItNeverTurnsByItself) {
    Make(R"({"rotateOnOff": 0})");
    Quaternion before = orbit->transform().rotation();
    float start = orbit->xDeg;
    // Ten seconds, far beyond the idle time that starts the turning in the test above.
    Frames(500);
    EXPECT_FLOAT_EQ(orbit->xDeg, start);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(orbit->transform().rotation(), before)), 1, 1e-5);
}

TEST_F(OrbitCamera, ZoomStaysWithinItsLimits) {
    Make(R"({"averageDistance": 19})");
    for (int i = 0; i < 30; ++i) {
        input.Scroll(-3);  // towards the user: further out
        Frames(1);
    }
    // The wanted distance is clamped to the limit itself, so further scrolling must not move it.
    EXPECT_FLOAT_EQ(orbit->desiredDistance, orbit->maxDistance);
    for (int i = 0; i < 200; ++i) {
        input.Scroll(5);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(orbit->desiredDistance, orbit->minDistance);
    // The camera follows the wanted distance smoothly, never past it.
    EXPECT_GE(orbit->currentDistance, orbit->minDistance - 1e-4f);
}

TEST_F(OrbitCamera, DraggingUpOrDownHoldsTheVerticalAngleAtItsLimit) {
    Make(R"({})");
    input.PressMouseButton(MouseButton::Left);
    for (int i = 0; i < 20; ++i) {
        input.MoveMouse({640, 360}, {0, 200});  // the pointer goes down: the camera pitches down
        Frames(1);
    }
    // The pointer moved 4000 pixels in all, far more than the angle may follow.
    EXPECT_FLOAT_EQ(orbit->yDeg, 80);
}

TEST(ClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    // 370 wraps to 10 and -370 to -10, both within the limits; 100 needs no wrap and is held to
    // 80.
    for (Case c : {Case{100, 80}, Case{-100, -80}, Case{30, 30}, Case{370, 10}, Case{-370, -10},
                   Case{800, 80}})
        EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, -80, 80), c.expected) << c.angle;
}

TEST(CameraRide, DriftsBackUntilThePlayerSpawnsThenStopsForGood) {
    World world;
    GameObject* camera = world.InstantiateDefinition(nlohmann::json::parse(
        R"({"name": "LoginCamera", "position": [0, 5, 0], "rotation": [0, 90, 0],
            "components": [{"type": "CameraRide", "speed": 2}]})"));
    // Turned 90 degrees about the vertical axis, the camera looks along +x, so drifting back
    // lowers x and leaves z alone.
    world.Advance(1, kFrame);
    // Backwards from looking east, two metres a second.
    EXPECT_NEAR(camera->transform().position().x, -2 * world.time(), 1e-3);
    EXPECT_NEAR(camera->transform().position().z, 0, 1e-3);
    GameObject* alice = world.CreateObject("Alice");
    // The ride ends once the registry holds a local player; creating the object alone is not
    // enough.
    world.registry<PlayerRegistry>().localPlayer.Reset(alice->AddComponent<Player>());
    world.Step(kFrame);  // the last drift, then the ride is gone
    float last = camera->transform().position().x;
    EXPECT_EQ(camera->GetComponent<CameraRide>(), nullptr);
    // Another second without the component must leave the camera where it stopped.
    world.Advance(1, kFrame);
    EXPECT_FLOAT_EQ(camera->transform().position().x, last);
}

TEST(AudioSourceStartTime, StartsTheClipPartWayIn) {
    World world;
    GameObject* wind = world.InstantiateDefinition(nlohmann::json::parse(
        R"({"name": "Wind", "components": [
            {"type": "AudioSource", "clip": "wind", "loop": true, "playOnAwake": true},
            {"type": "AudioSourceStartTime", "audio": "@:AudioSource", "time": 1.5}]})"));
    world.Step(kFrame);
    // The tolerance leaves room for the 0.02 s frame that may already have played.
    EXPECT_NEAR(wind->GetComponent<AudioSource>()->time(), 1.5, 0.05);
}

}  // namespace
