/*
 * Drives the MainMenu template through a headless UI and checks which level buttons react for a
 * given stored progress. Open writes the progress, then creates the UI driver and the canvas, and
 * steps two frames before a test reads or clicks anything. The device belongs to the fixture and
 * outlives a menu, so a test can play levels first or open a second menu on the same settings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "campaign/CampaignWorld.h"
#include "campaign/LevelProgress.h"
#include "campaign/client/CampaignMenu.h"
#include "platform/engine/ApplicationQuit.h"
#include "platform/engine/StoredSettings.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/UIMenuButton.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// The shipped main menu on a device whose progress the test sets.
struct MainMenu : ::testing::Test {
    CampaignWorld device;
    std::unique_ptr<HeadlessUiDriver> ui;
    CampaignMenu* menu = nullptr;

    void Open(int progress) {
        device.world().settings().SetInt(LevelProgress::kKey, progress);
        ui = std::make_unique<HeadlessUiDriver>(device.world());
        GameObject* canvas = device.world().Instantiate("MainMenu");
        ASSERT_NE(canvas, nullptr);
        menu = canvas->GetComponent<CampaignMenu>();
        ASSERT_NE(menu, nullptr);
        ui->Frames(2);
    }
    // Searches the whole world and gives null when no label matches; callers that click at once
    // count on the template having that label.
    UIMenuButton* Button(const std::string& label) {
        for (UIMenuButton* b : device.world().FindObjectsOfType<UIMenuButton>(true))
            if (b->label == label) return b;
        return nullptr;
    }
};

// The menu lists all five levels; each is open up to the one after the highest
// completed, so finishing level 3 or 4 keeps every earlier level open.
TEST_F(MainMenu, TheLevelButtonsOpenAsTheStoredProgressSays) {
    struct Case {
        int progress;
        bool level2, level3, level4, level5;
    };
    // Level n is open when the progress is at least n - 1: with 3, levels 2 to 4 are open and
    // level 5, which needs 4, is not.
    for (Case c : {Case{0, false, false, false, false}, Case{1, true, false, false, false},
                   Case{2, true, true, false, false}, Case{3, true, true, true, false},
                   Case{4, true, true, true, true}}) {
        Open(c.progress);
        EXPECT_EQ(menu->LevelComplete, c.progress);
        EXPECT_EQ(menu->Level2->interactable, c.level2) << c.progress;
        EXPECT_EQ(menu->Level3->interactable, c.level3) << c.progress;
        ASSERT_NE(menu->Level4, nullptr);
        ASSERT_NE(menu->Level5, nullptr);
        EXPECT_EQ(menu->Level4->interactable, c.level4) << c.progress;
        EXPECT_EQ(menu->Level5->interactable, c.level5) << c.progress;
        EXPECT_EQ(Button("Level 4"), menu->Level4);
        EXPECT_EQ(Button("Level 5"), menu->Level5);
        EXPECT_TRUE(Button("Level 1")->interactable);  // never locked
        // The old menu has to go before the next round, or Button could find one of its buttons
        // instead of the new menu's.
        device.world().Destroy(&menu->gameObject());
        ui.reset();
    }
}

TEST_F(MainMenu, FinishingLevelsInAnyOrderNeverLocksALevelThatWasOpen) {
    // Level 3 played to its end, then level 1 again.
    for (int finished : {3, 1})
        ASSERT_TRUE(device.Finish(finished)) << finished;
    // Writes the stored value back unchanged. It has to be 3, as finishing level 1 last must not
    // lower it.
    Open(LevelProgress::Stored(device.world()));
    EXPECT_EQ(menu->LevelComplete, 3);
    for (const char* label : {"Level 1", "Level 2", "Level 3", "Level 4"})
        EXPECT_TRUE(Button(label)->interactable) << label;
    EXPECT_FALSE(Button("Level 5")->interactable);
    Button("Level 4")->Click();
    ui->Frames(2);
    EXPECT_EQ(device.world().scenes().active()->buildIndex, 4);
}

TEST_F(MainMenu, ResetLocksLevelTwoAgainButKeepsTheProgress) {
    Open(2);
    menu->Reset();
    EXPECT_FALSE(menu->Level2->interactable);
    EXPECT_TRUE(menu->Level3->interactable);
    EXPECT_EQ(LevelProgress::Stored(device.world()), 2);
}

TEST_F(MainMenu, ALevelButtonLoadsItsLevelAndQuitEndsTheApplication) {
    Open(1);
    Button("Level 2")->Click();
    ui->Frames(2);
    EXPECT_EQ(device.world().scenes().active()->buildIndex, 2);
    // Read before Quit is clicked, so that the request seen at the end comes from the second menu.
    EXPECT_FALSE(ApplicationQuit::Requested(device.world()));
    Open(0);
    Button("Level 2")->Click();  // locked
    Button("Quit")->Click();
    ui->Frames(2);
    EXPECT_EQ(device.world().scenes().active()->buildIndex, 2);
    EXPECT_TRUE(ApplicationQuit::Requested(device.world()));
}

}  // namespace
