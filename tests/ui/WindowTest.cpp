/*
 * Moves and closes windows with a simulated pointer and checks where they end up and what they
 * report. A small panel draws through the UIWindow on its object, notes the place and size ImGui
 * gave it, and counts the window's messages. The tests aim the pointer by those notes, so frames
 * have to run before the notes are read. Further tests check the clamping arithmetic on its own,
 * and reopen worlds on one folder to see whether a moved window's place is kept.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>

#include "persistence/TempFolder.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/WeakRef.h"
#include "platform/engine/World.h"
#include "platform/ui/GuiPanel.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/UIKeepInScreen.h"
#include "ui/UIWindow.h"

using namespace kestrow;

namespace {

// A panel drawn through the UIWindow on its object, noting where the window is
// and what the window told the object's components.
class WindowedPanel : public Component, public GuiPanel {
  public:
    // Noted only in frames where Begin returns true, so they keep their last values once the
    // window stops drawing.
    Vector2 position{0, 0}, size{0, 0};
    // Has to be set before the first close message, because the handler counts straight through
    // it.
    int* closes = nullptr;  // outlives a window that destroys itself
    int drags = 0;
    void Awake() override {
        HandleMessage("OnWindowClose", [this] { ++*closes; });
        HandleMessage<Vector2>("OnWindowDrag", [this](const Vector2&) { ++drags; });
    }
    void OnGUI() override {
        UIWindow* window = UIWindow::Of(&gameObject());
        if (window->Begin()) {
            ImGui::Dummy(ImVec2(200, 120));
            position = {ImGui::GetWindowPos().x, ImGui::GetWindowPos().y};
            size = {ImGui::GetWindowSize().x, ImGui::GetWindowSize().y};
        }
        // Called whatever Begin returned, as ImGui requires for its windows.
        window->End();
    }
    Vector2 titleBar() const { return position + Vector2(40, 8); }
    // The middle of a square button one font size wide, set in from the top right corner by the
    // frame padding. With ImGui's default padding of 4 by 3 and a font of 18, that is 13 left of
    // the right edge and 12 below the top.
    Vector2 closeButton() const {
        const ImGuiStyle style;  // the default style the UI service keeps
        float font = 18;
        return position +
               Vector2(size.x - style.FramePadding.x - font / 2, style.FramePadding.y + font / 2);
    }
};

struct Windows : ::testing::Test {
    World world;
    HeadlessUiDriver ui{world};
    int closes = 0;

    // The title, option and anchor are set before the first frame, so the window opens with them.
    // Two frames then run, since ImGui knows a window's content size only after drawing it once.
    WindowedPanel& Open(CloseOption onClose, Vector2 anchor = {0.5f, 0.5f}) {
        GameObject* object = world.CreateObject("Bag");
        auto* window = object->AddComponent<UIWindow>();
        window->title = "Bag";
        window->onClose = onClose;
        window->anchor = anchor;
        auto* panel = object->AddComponent<WindowedPanel>();
        panel->closes = &closes;
        ui.Frames(2);
        return *panel;
    }
};

TEST_F(Windows, TheCloseButtonTellsTheWindowAndThenDoesWhatItsOptionSays) {
    struct Case {
        CloseOption option;
        bool activeAfter;
        bool destroyedAfter;
    };
    // For DestroyWindow the second value is not looked at: the loop moves on once the object is
    // gone.
    for (Case c : {Case{CloseOption::DoNothing, true, false},
                   Case{CloseOption::DeactivateWindow, false, false},
                   Case{CloseOption::DestroyWindow, true, true}}) {
        closes = 0;
        WindowedPanel& panel = Open(c.option);
        // The panel reference dangles if the click destroys the object, so what follows goes
        // through the weak reference, which turns null.
        WeakRef<GameObject> object(&panel.gameObject());
        ui.Click(panel.closeButton());
        EXPECT_EQ(closes, 1) << static_cast<int>(c.option);
        EXPECT_EQ(object.get() == nullptr, c.destroyedAfter) << static_cast<int>(c.option);
        if (!object) continue;
        EXPECT_EQ(object->activeSelf(), c.activeAfter) << static_cast<int>(c.option);
        // A surviving window is removed before the next case opens another one with the same
        // title.
        world.Destroy(object.get());
        ui.Frame();
    }
}

TEST_F(Windows, DraggingTheTitleBarMovesTheWindowAndReportsEachStep) {
    WindowedPanel& panel = Open(CloseOption::DeactivateWindow);
    Vector2 before = panel.position;
    ui.Drag(panel.titleBar(), panel.titleBar() + Vector2(-150, 60));
    ui.Frame();
    EXPECT_NEAR(panel.position.x, before.x - 150, 1);
    EXPECT_NEAR(panel.position.y, before.y + 60, 1);
    EXPECT_GE(panel.drags, 3);  // the steps of the drag and its end
}

TEST_F(Windows, AWindowDraggedOffTheScreenComesBackInside) {
    // Starts near the lower right. Taking the title bar almost to the corner of the 1280 by 720
    // screen would leave nearly the whole window outside.
    WindowedPanel& panel = Open(CloseOption::DeactivateWindow, {0.8f, 0.8f});
    ui.Drag(panel.titleBar(), {1275, 715});
    ui.Frame();
    EXPECT_LE(panel.position.x + panel.size.x, 1280.5f);
    EXPECT_LE(panel.position.y + panel.size.y, 720.5f);
    EXPECT_GE(panel.position.x, 0);
}

TEST(KeepInScreen, ClampsEachAxisToTheScreenTestingTheLowerBoundFirst) {
    const Vector2 screen{800, 600};
    struct Case {
        Vector2 min, size, expected;
    };
    // The lower bound decides when both could apply. At -10 with width 900 on a screen of 800, the
    // window is set to 0 and still sticks out on the right. At 20 the lower bound holds, but 20 +
    // 900 passes 800, so it moves to 800 - 900 = -100.
    for (Case c : {Case{{10, 20}, {100, 50}, {10, 20}},         // inside: unchanged
                   Case{{-30, -5}, {100, 50}, {0, 0}},          // off the lower left
                   Case{{750, 580}, {100, 50}, {700, 550}},     // off the upper right
                   Case{{-10, 100}, {900, 50}, {0, 100}},       // too wide, off the left
                   Case{{20, 100}, {900, 50}, {-100, 100}}}) {  // too wide, off the right
        EXPECT_EQ(UIKeepInScreen::Clamp(c.min, c.size, screen), c.expected)
            << c.min.x << "," << c.min.y;
    }
}

}  // namespace

// On a player's client (a world with a window) a window the player moved opens at
// the same share of the screen after a restart, also on a screen of another size.
TEST(WindowPlaces, AMovedWindowOpensWhereThePlayerLeftItAfterARestart) {
    TempFolder folder;
    // One run of the game: world, driver and window live only for this call, so calling it again
    // on the same folder is a restart. The position is copied out before they are destroyed.
    auto open = [&](Vector2 screen, std::function<void(HeadlessUiDriver&, WindowedPanel&)> act) {
        World world(WorldOptions{.name = "client", .dataFolder = folder.path(), .headless = false});
        HeadlessUiDriver ui(world, screen);
        GameObject* object = world.CreateObject("Bag");
        object->AddComponent<UIWindow>()->title = "Bag";
        int closes = 0;
        auto* panel = object->AddComponent<WindowedPanel>();
        panel->closes = &closes;
        ui.Frames(2);
        act(ui, *panel);
        return panel->position;
    };
    const Vector2 first = open({1280, 720}, [](HeadlessUiDriver& ui, WindowedPanel& panel) {
        ui.Drag(panel.titleBar(), panel.titleBar() + Vector2(-300, -200));
        // The panel notes its position while drawing, so frames follow the drag before the place
        // is read.
        ui.Frames(2);
    });
    const Vector2 again = open({1280, 720}, [](HeadlessUiDriver&, WindowedPanel&) {});
    EXPECT_NEAR(again.x, first.x, 1);
    EXPECT_NEAR(again.y, first.y, 1);
    EXPECT_LT(again.x, 640 - 100) << "not the anchor's middle";
    const Vector2 bigger = open({1920, 1080}, [](HeadlessUiDriver&, WindowedPanel&) {});
    // Both sides of the screen grow by 1.5, so a left edge at 240 should reopen at 360.
    EXPECT_NEAR(bigger.x, first.x * 1.5f, 2) << "the same share of a larger screen";
    EXPECT_NEAR(bigger.y, first.y * 1.5f, 2);
}

// A headless world (a test, a bot) keeps no places: nothing is written.
TEST(WindowPlaces, AHeadlessWorldStoresNoPlace) {
    TempFolder folder;
    World world(WorldOptions{.name = "bot", .dataFolder = folder.path()});
    HeadlessUiDriver ui(world);
    GameObject* object = world.CreateObject("Bag");
    object->AddComponent<UIWindow>()->title = "Bag";
    int closes = 0;
    auto* panel = object->AddComponent<WindowedPanel>();
    panel->closes = &closes;
    ui.Frames(2);
    // The same drag that is remembered on a player's client, so only the kind of world makes the
    // difference.
    ui.Drag(panel->titleBar(), panel->titleBar() + Vector2(-300, -200));
    EXPECT_FALSE(world.settings().HasKey("Window.Bag.x"));
}
