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
    EXPECT_EQ(overlay->active(), UIMovementDebugOverlay::DevelopmentBuild());
    ui.Frame();  // drawing with no players is harmless
}
