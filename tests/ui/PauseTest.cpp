// The pause panel of the game's screens, on a client in the world of a real
// server over loopback: Escape opens it and frees the cursor, its buttons
// resume, show the settings and controls, leave to the menu and quit.
#include <gtest/gtest.h>

#include <string>

#include "ClientWithScreens.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/ApplicationQuit.h"
#include "platform/engine/StoredSettings.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerLook.h"
#include "ui/UIMenuButton.h"
#include "ui/UIMenuText.h"
#include "ui/UIPause.h"

namespace kestrow::testing {
namespace {

struct Pause : ClientWithScreens {
    // This initializer runs after the base's constructor and before SetUp, so the screens must
    // already exist by then. If no pause component is found the pointer is null, and the ASSERT in
    // SetUp stops the test before its body uses it.
    UIPause* pause = user.world->FindObjectOfType<UIPause>();

    void SetUp() override {
        ASSERT_TRUE(screens && pause);
        EnterWorld();
    }
    InputService& input() { return *user.world->service<InputService>(); }
    // The key is held for one step and released for another, so the game sees a full press and
    // release. Two calls in a row therefore count as two separate presses.
    void PressEscape() {
        input().PressKey(KeyCode::Escape);
        session.Step();
        input().ReleaseKey(KeyCode::Escape);
        session.Step();
    }
    UIMenuButton* Button(GameObject* window, const std::string& label) {
        // The argument true includes inactive objects, so buttons on a hidden page or panel are
        // found as well. The label must match exactly, and the result is null if none does.
        for (UIMenuButton* b : window->GetComponentsInChildren<UIMenuButton>(true))
            if (b->label == label) return b;
        return nullptr;
    }
};

TEST_F(Pause, EscapeOpensThePanelAndFreesTheCursorAndResumeOrEscapeCloseIt) {
    EXPECT_FALSE(pause->open());
    EXPECT_TRUE(input().cursorLocked()) << "looking around in the world";
    PressEscape();
    ASSERT_TRUE(pause->open());
    EXPECT_FALSE(input().cursorLocked());
    for (const char* label : {"Resume", "Settings", "Controls", "Leave to the menu", "Quit"})
        EXPECT_NE(Button(pause->panel, label), nullptr) << label;
    Button(pause->panel, "Controls")->Click();
    EXPECT_TRUE(pause->controls->activeSelf());
    // The panel is hidden behind the controls page by now. Click() is called on the button itself
    // and not through the pointer, so it works all the same.
    Button(pause->panel, "Settings")->Click();
    EXPECT_TRUE(pause->settings->activeSelf());
    Button(pause->panel, "Resume")->Click();
    session.Step();
    EXPECT_FALSE(pause->open());
    EXPECT_FALSE(pause->controls->activeSelf()) << "everything it opened goes with it";
    EXPECT_TRUE(input().cursorLocked());
    // The first press opens the panel and the second closes it, so a closed panel here shows that
    // Escape works both ways.
    PressEscape();
    PressEscape();
    EXPECT_FALSE(pause->open());
    EXPECT_FALSE(ApplicationQuit::Requested(*user.world));
}

TEST_F(Pause, TheControlsListEveryKeyRunAndCrawlIncluded) {
    // The texts are joined into one string, so the search does not depend on which widget holds a
    // key.
    std::string keys;
    for (UIMenuText* text : pause->controls->GetComponentsInChildren<UIMenuText>(true))
        keys += text->text;
    // Single letters are searched for with their bold tags. A bare C or F would also match inside
    // ordinary words and prove nothing.
    for (const char* key :
         {"W A S D", "Left Shift", "Space", "<b>C</b>", "<b>V</b>", "crawl", "run", "<b>F</b>",
          "<b>R</b>", "Tab", "Esc", "Left Alt", "1 to 9", "Shift + drag"})
        EXPECT_NE(keys.find(key), std::string::npos) << key;
}

// A page takes the panel's place (two windows in the middle read through each other)
// and its Back brings the panel again; Escape closes whichever shows.
TEST_F(Pause, SettingsAndControlsTakeThePanelsPlaceAndBackReturnsToIt) {
    PressEscape();
    for (GameObject* page : {pause->settings, pause->controls}) {
        Button(pause->panel, page == pause->settings ? "Settings" : "Controls")->Click();
        EXPECT_TRUE(page->activeSelf());
        EXPECT_FALSE(pause->panel->activeSelf()) << "no panel under the page";
        // open() stays true although the panel itself is inactive, so it stands for the whole
        // pause state and not for one window.
        EXPECT_TRUE(pause->open());
        // The windows switch on the click itself, but the cursor is checked after a step has run.
        session.Step();
        EXPECT_FALSE(input().cursorLocked()) << "a page frees the cursor too";
        Button(page, "Back")->Click();
        EXPECT_FALSE(page->activeSelf());
        EXPECT_TRUE(pause->panel->activeSelf());
    }
    Button(pause->panel, "Controls")->Click();
    PressEscape();
    EXPECT_FALSE(pause->open()) << "Escape on a page closes it all";
    EXPECT_TRUE(input().cursorLocked());
}

TEST_F(Pause, QuitEndsTheApplicationAndLeavingHangsUpAndLoadsTheMenu) {
    PressEscape();
    // Quit only records a request that can be read back. The client keeps running, which lets the
    // same test go on to leave for the menu.
    Button(pause->panel, "Quit")->Click();
    EXPECT_TRUE(ApplicationQuit::Requested(*user.world));
    Button(pause->panel, "Leave to the menu")->Click();
    // The active scene is tested for null before its name is read, since it may be missing while
    // the menu loads.
    ASSERT_TRUE(session.StepUntil([&] {
        return user.world->scenes().active() && user.world->scenes().active()->name == "Menu";
    }));
    // The server saw the drop and saved the player as it does for any other.
    ASSERT_TRUE(session.StepUntil([&] { return session.ServerPlayer("Aragorn") == nullptr; }));
    // Read after the server has dropped its player object, because the online flag is written as
    // part of that departure.
    EXPECT_EQ(session.Count("SELECT online FROM characters WHERE name = 'Aragorn'"), 0);
}

}  // namespace
}  // namespace kestrow::testing

namespace kestrow::testing {
namespace {

TEST_F(Pause, TheSettingsTurnTheSoundOffAndOnAndStepTheMouseSensitivityWithinItsLimits) {
    PressEscape();
    Button(pause->panel, "Settings")->Click();
    ASSERT_TRUE(pause->settings->activeSelf());
    auto* look = Player::localPlayer(*user.world)->GetComponent<PlayerLook>();
    // Taken before any click, so the first step can be checked against whatever sensitivity the
    // player starts with.
    const float start = look->XSensitivity;
    EXPECT_EQ(AudioListener::Volume(*user.world), 1);
    Button(pause->settings, "Sound: on")->Click();
    EXPECT_EQ(AudioListener::Volume(*user.world), 0);
    // The fallback passed here is 1, so reading 0 shows that a value was really stored.
    EXPECT_EQ(user.world->settings().GetFloat(UIPause::kSoundKey, 1), 0) << "kept";
    ASSERT_NE(Button(pause->settings, "Sound: off"), nullptr) << "the label follows";
    // The label carries the state, so the button has to be looked up again under its new text.
    Button(pause->settings, "Sound: off")->Click();
    EXPECT_EQ(AudioListener::Volume(*user.world), 1);

    Button(pause->settings, "Mouse faster")->Click();
    session.Step();
    EXPECT_FLOAT_EQ(look->XSensitivity, start + UIPause::kSensitivityStep);
    EXPECT_FLOAT_EQ(look->YSensitivity, start + UIPause::kSensitivityStep);
    // Forty clicks go past the limit, so the value has to stop at the maximum. The forty in the
    // other direction then cover the whole range down to the minimum.
    for (int i = 0; i < 40; ++i)
        Button(pause->settings, "Mouse faster")->Click();
    session.Step();
    EXPECT_FLOAT_EQ(look->XSensitivity, UIPause::kMaxSensitivity);
    for (int i = 0; i < 40; ++i)
        Button(pause->settings, "Mouse slower")->Click();
    session.Step();
    EXPECT_FLOAT_EQ(look->XSensitivity, UIPause::kMinSensitivity);
    // The stored value is the limited one, so clicks beyond the minimum are not saved up for the
    // next start.
    EXPECT_FLOAT_EQ(user.world->settings().GetFloat(UIPause::kSensitivityKey),
                    UIPause::kMinSensitivity);
    EXPECT_NE(pause->sensitivityText->text.find("0.5"), std::string::npos);
}

}  // namespace
}  // namespace kestrow::testing
