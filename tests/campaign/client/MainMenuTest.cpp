#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "campaign/ApplicationQuit.h"
#include "campaign/CampaignWorld.h"
#include "campaign/LevelProgress.h"
#include "campaign/client/mainmenu.h"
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
    mainmenu* menu = nullptr;

    void Open(int progress) {
        device.world().settings().SetInt(LevelProgress::kKey, progress);
        ui = std::make_unique<HeadlessUiDriver>(device.world());
        GameObject* canvas = device.world().Instantiate("MainMenu");
        ASSERT_NE(canvas, nullptr);
        menu = canvas->GetComponent<mainmenu>();
        ASSERT_NE(menu, nullptr);
        ui->Frames(2);
    }
    UIMenuButton* Button(const std::string& label) {
        for (UIMenuButton* b : device.world().FindObjectsOfType<UIMenuButton>(true))
            if (b->label == label) return b;
        return nullptr;
    }
};

TEST_F(MainMenu, TheLevelButtonsOpenAsTheStoredProgressSays) {
    struct Case {
        int progress;
        bool level2, level3;
    };
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true},
                   Case{4, false, false}}) {
        Open(c.progress);
        EXPECT_EQ(menu->LevelComplete, c.progress);
        EXPECT_EQ(menu->Level2->interactable, c.level2) << c.progress;
        EXPECT_EQ(menu->Level3->interactable, c.level3) << c.progress;
        EXPECT_TRUE(Button("Level 1")->interactable);  // never locked
        device.world().Destroy(&menu->gameObject());
        ui.reset();
    }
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
    EXPECT_FALSE(ApplicationQuit::Requested(device.world()));
    Open(0);
    Button("Level 2")->Click();  // locked
    Button("Quit")->Click();
    ui->Frames(2);
    EXPECT_EQ(device.world().scenes().active()->buildIndex, 2);
    EXPECT_TRUE(ApplicationQuit::Requested(device.world()));
}

}  // namespace
