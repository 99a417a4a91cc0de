/*
 * Checks when the movement debug overlay counts itself active and how it averages the frame time,
 * stepping a World by hand with no server or client started.
 */
#include <gtest/gtest.h>

#include "network/NetworkManagerKestrow.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/UIMovementDebugOverlay.h"

using namespace kestrow;

TEST(MovementDebugOverlay, DrawsOnlyInDevelopmentBuildsWhileTheManagerAllowsIt) {
    World world;
    HeadlessUiDriver ui{world};
    auto* overlay = world.CreateObject("Overlay")->AddComponent<UIMovementDebugOverlay>();
    EXPECT_FALSE(overlay->active()) << "no network manager";

    auto* manager = world.CreateObject("NetworkManager")->AddComponent<NetworkManagerKestrow>();
    GameObject* eye = world.CreateObject("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->AddComponent<Camera>();
    manager->showDebugGUI = false;
    EXPECT_FALSE(overlay->active());
    manager->showDebugGUI = true;
    // The expected value comes from the build flag itself, so the test holds in development builds
    // and in others.
    EXPECT_EQ(overlay->active(), UIMovementDebugOverlay::DevelopmentBuild());
    ui.Frame();  // drawing with no players is harmless
}

TEST(MovementDebugOverlay, ShowsTheFrameTimeAveragedOverTheLastFrames) {
    World world;
    auto* overlay = world.CreateObject("Overlay")->AddComponent<UIMovementDebugOverlay>();
    for (int i = 0; i < 60; ++i)
        world.Step(0.02f);
    EXPECT_NEAR(overlay->frameTime(), 0.02f, 1e-5f);
    // 0.02 s is 20.0 ms, and 1 / 0.02 gives the 50 fps.
    EXPECT_EQ(overlay->FrameTimeText(), "frame 20.0 ms (50 fps)");
    // After 300 shorter frames the earlier 0.02 s ones must have all but left the average; the
    // tolerance is 1e-4 here.
    for (int i = 0; i < 300; ++i)
        world.Step(0.01f);
    EXPECT_NEAR(overlay->frameTime(), 0.01f, 1e-4f) << "follows a change";
}
