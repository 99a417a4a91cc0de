#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/CursorLocking.h"
#include "ui/UIConfirmation.h"
#include "ui/UIPopup.h"

using namespace kestrow;

namespace {

// The client's screens as the game ships them, in a world without a network
// manager: only the dialogs have something to show.
struct Dialogs : ::testing::Test {
    World world;
    HeadlessUiDriver ui{world};
    GameObject* screens = world.Instantiate("ClientScreens");
    UIPopup* popup = UIPopup::singleton(world);
    UIConfirmation* confirmation = UIConfirmation::singleton(world);

    void SetUp() override {
        ASSERT_NE(screens, nullptr);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(confirmation, nullptr);
        ui.Frame();
    }
};

TEST_F(Dialogs, APopupAppendsToTheMessageShownAndStartsAfreshOnceClosed) {
    popup->Show("invalid account");
    popup->Show("Disconnected.");
    ui.Frames(2);  // a window that opens is measured in its first frame
    EXPECT_EQ(popup->messageText, "invalid account;\nDisconnected.");
    EXPECT_TRUE(popup->panel->activeSelf());
    ui.Click(popup->closeButton.lastCenter);
    EXPECT_FALSE(popup->panel->activeSelf());
    popup->Show("name already exists");
    EXPECT_EQ(popup->messageText, "name already exists");
}

TEST_F(Dialogs, TheFirstPopupStaysTheOneThatShowsMessages) {
    GameObject* second = world.Instantiate("ClientScreens");
    ui.Frame();
    EXPECT_EQ(UIPopup::singleton(world), popup);
    world.Destroy(screens);
    ui.Frame();
    EXPECT_EQ(UIPopup::singleton(world), nullptr);  // gone, and never replaced by a rival
    world.Destroy(second);
    world.Instantiate("ClientScreens");
    EXPECT_NE(UIPopup::singleton(world), nullptr);  // the next level's screens bring their own
}

TEST_F(Dialogs, OnlyYesRunsTheLastActionGivenAndEitherAnswerCloses) {
    std::vector<std::string> done;
    confirmation->Show("Delete <b>Aragorn</b>?", [&] { done.push_back("Aragorn"); });
    ui.Frames(2);
    ui.Click(confirmation->cancelButton.lastCenter);
    EXPECT_FALSE(confirmation->panel->activeSelf());
    confirmation->Show("Delete <b>Aragorn</b>?", [&] { done.push_back("Aragorn"); });
    confirmation->Show("Delete <b>Boromir</b>?", [&] { done.push_back("Boromir"); });
    ui.Frames(2);
    EXPECT_EQ(confirmation->messageText, "Delete <b>Boromir</b>?");
    ui.Click(confirmation->confirmButton.lastCenter);
    EXPECT_FALSE(confirmation->panel->activeSelf());
    EXPECT_EQ(done, std::vector<std::string>{"Boromir"});
}

TEST_F(Dialogs, TheCursorIsFreeExactlyWhileAWindowThatNeedsItIsOpen) {
    InputService& input = ui.input();
    ui.Frame();
    EXPECT_TRUE(input.cursorLocked());  // no manager: no login screen, nothing open
    popup->Show("hello");
    ui.Frames(2);
    EXPECT_FALSE(input.cursorLocked());
    ui.Click(popup->closeButton.lastCenter);
    ui.Frame();
    EXPECT_TRUE(input.cursorLocked());
}

}  // namespace
