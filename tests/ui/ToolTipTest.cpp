#include <gtest/gtest.h>

#include <imgui.h>

#include "platform/engine/World.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/UIShowToolTip.h"

using namespace kestrow;

namespace {

// A slot with a tooltip whose text is built only while it is shown, as the
// item panels build item tooltips.
struct ToolTips : ::testing::Test {
    World world;
    HeadlessUiDriver ui{world};
    UIShowToolTip tooltip;
    Vector2 slot;
    ImVec2 corner{300, 300};  // of the window holding the slot
    int textsBuilt = 0;

    void SetUp() override {
        ui.SetGui([this] {
            ImGui::SetNextWindowPos(corner);
            ImGui::Begin("Bag", nullptr,
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize);
            ImGui::Button("Axe", ImVec2(48, 48));
            slot = HeadlessUiDriver::LastItemCenter();
            if (tooltip.IsVisible())
                tooltip.text = "Axe\nDurability " + std::to_string(++textsBuilt);
            tooltip.Update(world);
            ImGui::End();
        });
        ui.Frame();
    }
    // Rests the pointer on the slot for that many seconds of the world clock.
    void Rest(double seconds) {
        ui.MoveTo(slot);
        double end = world.time() + seconds - 1.0 / 120;
        while (world.time() < end)
            ui.Frame();
    }
};

TEST_F(ToolTips, LeavingWithinHalfASecondShowsNothingEvenLater) {
    Rest(0.4);
    EXPECT_FALSE(tooltip.IsVisible());
    ui.MoveTo({20, 20});
    world.Advance(2, HeadlessUiDriver::kFrameTime);
    EXPECT_FALSE(tooltip.IsVisible());
    EXPECT_EQ(textsBuilt, 0);
}

TEST_F(ToolTips, RestingHalfASecondShowsItUntilThePointerLeaves) {
    Rest(0.45);
    EXPECT_FALSE(tooltip.IsVisible());
    Rest(0.1);
    EXPECT_TRUE(tooltip.IsVisible());
    int built = textsBuilt;
    ui.Frames(3);
    EXPECT_EQ(textsBuilt, built + 3);  // refreshed every frame while shown
    ui.MoveTo({20, 20});
    EXPECT_FALSE(tooltip.IsVisible());
    built = textsBuilt;
    ui.Frames(3);
    EXPECT_EQ(textsBuilt, built);
}

// A slot in a corner of the screen (the hotbar's last box, the inventory's right
// column) keeps its whole tooltip text on the screen, not only its frame.
TEST_F(ToolTips, TheTextOfATooltipNearTheScreensEdgeStaysOnTheScreen) {
    for (const ImVec2 at : {ImVec2(1200, 640), ImVec2(1200, 20), ImVec2(20, 640)}) {
        corner = at;
        ui.MoveTo({640, 360});
        ui.Frames(2);
        Rest(0.6);
        ASSERT_TRUE(tooltip.IsVisible());
        ui.Frames(3);
        EXPECT_GE(tooltip.textMin().x, 0) << at.x << "," << at.y;
        EXPECT_GE(tooltip.textMin().y, 0) << at.x << "," << at.y;
        EXPECT_LE(tooltip.textMax().x, 1280) << at.x << "," << at.y;
        EXPECT_LE(tooltip.textMax().y, 720) << at.x << "," << at.y;
    }
}

TEST_F(ToolTips, ATooltipThatIsGoneBeforeItsDelayNeverAppears) {
    auto doomed = std::make_unique<UIShowToolTip>();
    doomed->ShowToolTip(world, UIShowToolTip::kDelay);
    doomed.reset();
    world.Advance(1, HeadlessUiDriver::kFrameTime);  // the timer must not touch it
    SUCCEED();
}

}  // namespace
