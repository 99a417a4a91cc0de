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
    int textsBuilt = 0;

    void SetUp() override {
        ui.SetGui([this] {
            ImGui::SetNextWindowPos(ImVec2(300, 300));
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

TEST_F(ToolTips, ATooltipThatIsGoneBeforeItsDelayNeverAppears) {
    auto doomed = std::make_unique<UIShowToolTip>();
    doomed->ShowToolTip(world, UIShowToolTip::kDelay);
    doomed.reset();
    world.Advance(1, HeadlessUiDriver::kFrameTime);  // the timer must not touch it
    SUCCEED();
}

}  // namespace
