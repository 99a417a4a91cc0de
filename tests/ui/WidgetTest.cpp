/*
 * Tests the small widgets the screens are built from. The input field and the button are drawn by
 * a callback inside a real ImGui frame, and the headless driver moves the pointer and types at the
 * positions they recorded when last drawn. The dropdown, the widget balancing and the rich text
 * need no frame and are called directly.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "platform/engine/World.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/UIButton.h"
#include "ui/UIDropdown.h"
#include "ui/UIInputField.h"
#include "ui/UIRichText.h"
#include "ui/UIUtils.h"

using namespace kestrow;

namespace {

struct Widgets : ::testing::Test {
    World world;
    HeadlessUiDriver ui{world};
    UIInputField field;
    UIButton button;
    bool deselect = false;
    int clicks = 0;

    void SetUp() override {
        button.label = "Go";
        button.onClick.AddPersistentListener([this] { ++clicks; });
        // The callback runs in every frame and reads the fixture's members each time, so a test
        // changes the form by setting a field and drawing another frame.
        ui.SetGui([this] {
            ImGui::SetNextWindowPos(ImVec2(100, 100));
            ImGui::Begin("Form", nullptr,
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize);
            field.Draw("Name", 200);
            button.Draw();
            if (deselect) UIUtils::DeselectCarefully();
            ImGui::End();
        });
        // One frame is drawn before each test because lastCenter, which the clicks aim at, is
        // known only after drawing.
        ui.Frame();
    }
};

TEST_F(Widgets, TypingGoesIntoTheFocusedFieldWhichHoldsTheKeyboardUntilDeselected) {
    ui.Click(field.lastCenter);
    ui.Type("Aragorn");
    EXPECT_EQ(field.text, "Aragorn");
    EXPECT_TRUE(UIUtils::AnyInputActive(world));
    // A held button keeps the selection: a click in progress is never cut off.
    ui.MoveTo(field.lastCenter);
    ui.Press();
    // The flag stays set, so every later frame asks to deselect. The request is refused while the
    // button is down and succeeds in the first frame after the release.
    deselect = true;
    ui.Frame();
    EXPECT_TRUE(UIUtils::AnyInputActive(world));
    ui.Release();
    ui.Frame();
    EXPECT_FALSE(UIUtils::AnyInputActive(world));
}

TEST_F(Widgets, ADisabledOrHiddenButtonTakesNoClick) {
    ui.Click(button.lastCenter);
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    ui.Click(button.lastCenter);
    // Click is called directly here, so the refusal comes from the button's own state and not from
    // how the pointer is handled.
    EXPECT_FALSE(button.Click());
    button.interactable = true;
    button.active = false;
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(clicks, 1);
}

TEST(Dropdown, KeepsItsChoiceInsideTheEntriesAndNamesIt) {
    UIDropdown list;
    EXPECT_EQ(list.captionText(), "");
    list.SetOptions({"Local", "Europe", "Asia"});
    list.SetValue(2);
    EXPECT_EQ(list.captionText(), "Asia");
    // Choice 2 no longer exists in a list of one entry, so it falls back to 0. A negative value
    // such as -3 ends at 0 as well.
    list.SetOptions({"Local"});
    EXPECT_EQ(list.value(), 0);
    list.SetValue(-3);
    EXPECT_EQ(list.captionText(), "Local");
}

TEST(BalancePrefabs, FollowsTheCountKeepingTheWidgetsThatStay) {
    std::vector<std::string> widgets;
    int made = 0;
    auto make = [&] { return "slot" + std::to_string(made++); };
    UIUtils::BalancePrefabs(widgets, 3, make);
    widgets[0] = "kept";
    // The count is already 3, so nothing is made and made stays at 3. Shrinking to 1 then drops
    // widgets from the end, which is why "kept" survives, and a count of -1 acts like 0.
    UIUtils::BalancePrefabs(widgets, 3, make);
    EXPECT_EQ(made, 3);
    UIUtils::BalancePrefabs(widgets, 1, make);
    EXPECT_EQ(widgets, std::vector<std::string>{"kept"});
    UIUtils::BalancePrefabs(widgets, -1, make);
    EXPECT_TRUE(widgets.empty());
}

TEST(RichText, CutsTheTextIntoPlainAndHighlightedRuns) {
    using Run = UIRichText::Run;
    struct Case {
        const char* text;
        std::vector<Run> runs;
    };
    // A tag that is never closed highlights the rest of the text, and an empty text gives no runs
    // at all, not one empty run.
    for (const Case& c : {
             Case{"Do you really want to delete <b>Aragorn</b>?",
                  {{"Do you really want to delete ", false}, {"Aragorn", true}, {"?", false}}},
             Case{"plain", {{"plain", false}}},
             Case{"<b>open", {{"open", true}}},
             Case{"", {}},
         })
        EXPECT_EQ(UIRichText::Parse(c.text), c.runs) << c.text;
    EXPECT_EQ(UIRichText::Plain("delete <b>Aragorn</b>?"), "delete Aragorn?");
}

}  // namespace
