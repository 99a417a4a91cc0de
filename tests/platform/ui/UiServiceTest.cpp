/*
 * Checks how pointer, touch and keyboard input reach Dear ImGui widgets, with HeadlessUiDriver in
 * place of a window. Widgets are drawn by panel components in the world, by a function given to
 * SetGui or by overlays, and they record what happened to them in plain fields. Widget positions
 * become known while drawing, so a frame has to run before a test can aim at one. The later tests
 * cover the service itself: overlays, separate contexts and fonts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/ui/GuiPanel.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "platform/ui/UiService.h"

namespace kestrow {

// A panel component as the game's will be: widgets every frame from its state.
class TestCounterPanel : public Component, public GuiPanel {
  public:
    int clicks = 0;
    int frames = 0;
    // Filled in by OnGUI; until the first frame it points outside the screen, so a click aimed at
    // it would hit nothing.
    Vector2 button{-1, -1};
    void OnGUI() override {
        ++frames;
        // Setting the position every frame, together with NoMove, keeps the button in one place,
        // so a centre recorded in one frame is still right in the next.
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::Begin("Counter", nullptr, ImGuiWindowFlags_NoMove);
        // Dear ImGui reports a button when the mouse is released over it, so one full press and
        // release adds one.
        if (ImGui::Button("Add")) ++clicks;
        // Has to follow the button directly, as it asks about the last item drawn.
        button = HeadlessUiDriver::LastItemCenter();
        ImGui::End();
    }
};

KESTROW_COMPONENT(TestCounterPanel) {}

}  // namespace kestrow

using namespace kestrow;

namespace {

struct Ui : ::testing::Test {
    World world;
    // Declared after world because it is built on it; members are destroyed in reverse, so the
    // driver goes first.
    HeadlessUiDriver driver{world};
};

// Two slots in one window, each a drag source and a drop target, the way
// the item panels route slot drags.
struct Slots {
    // Pairs of source slot and target slot, in the order the drops arrive.
    std::vector<std::pair<int, int>> drops;
    Vector2 centers[2];
    void operator()() {
        ImGui::SetNextWindowPos(ImVec2(200, 200));
        ImGui::Begin("Slots", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize);
        for (int i = 0; i < 2; ++i) {
            // Both buttons carry the label "slot", so without an id of their own Dear ImGui would
            // treat them as one widget.
            ImGui::PushID(i);
            ImGui::Button("slot", ImVec2(64, 64));
            centers[i] = HeadlessUiDriver::LastItemCenter();
            if (ImGui::BeginDragDropSource()) {
                // Dear ImGui copies the payload bytes, so passing the address of the loop variable
                // is fine.
                ImGui::SetDragDropPayload("InventorySlot", &i, sizeof i);
                ImGui::Text("slot %d", i);
                ImGui::EndDragDropSource();
            }
            if (ImGui::BeginDragDropTarget()) {
                // Returns null while the payload merely hovers and gives it out on release, so one
                // drag adds one pair. The type name must match the one set by the source.
                if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("InventorySlot"))
                    drops.emplace_back(*static_cast<const int*>(p->Data), i);
                // Like the source's End call, this belongs inside the if: it may be called only
                // when its Begin returned true.
                ImGui::EndDragDropTarget();
            }
            ImGui::PopID();
            ImGui::SameLine();
        }
        ImGui::End();
    }
};

}  // namespace

TEST_F(Ui, AClickOnAButtonReachesThePanelOnce) {
    auto* panel = world.CreateObject("HUD")->AddComponent<TestCounterPanel>();
    driver.Frame();
    EXPECT_EQ(panel->frames, 1);
    driver.Click(panel->button);
    EXPECT_EQ(panel->clicks, 1);
    // Frames without new input must not repeat the click.
    driver.Frames(3);
    EXPECT_EQ(panel->clicks, 1);
    driver.Click(panel->button + Vector2(400, 400));  // beside it
    EXPECT_EQ(panel->clicks, 1);
}

TEST_F(Ui, AQuickClickBetweenTwoFramesStillCounts) {
    auto* panel = world.CreateObject("HUD")->AddComponent<TestCounterPanel>();
    driver.MoveTo({0, 0});
    // Reads the button's position, which is (-1, -1) until OnGUI has run once.
    driver.MoveTo(panel->button);
    // Press and release come with no frame between them, so reading just the button's current
    // state at the next frame would miss the click.
    driver.input().PressMouseButton(MouseButton::Left);
    driver.input().ReleaseMouseButton(MouseButton::Left);
    driver.Frames(2);
    EXPECT_EQ(panel->clicks, 1);
}

TEST_F(Ui, OnlyActiveEnabledPanelsDraw) {
    GameObject* hud = world.CreateObject("HUD");
    auto* panel = hud->AddComponent<TestCounterPanel>();
    panel->SetEnabled(false);
    driver.Frame();
    EXPECT_EQ(panel->frames, 0);
    panel->SetEnabled(true);
    hud->SetActive(false);
    driver.Frame();
    EXPECT_EQ(panel->frames, 0);
    hud->SetActive(true);
    driver.Frame();
    EXPECT_EQ(panel->frames, 1);
}

TEST_F(Ui, DraggingOneSlotOntoAnotherDeliversItsPayload) {
    Slots slots;
    // std::ref keeps the driver working on this very object; a copy would record centres and drops
    // that the test never sees.
    driver.SetGui(std::ref(slots));
    driver.Frame();
    driver.Drag(slots.centers[0], slots.centers[1]);
    driver.Frame();
    // An ASSERT, because the next line indexes the first element.
    ASSERT_EQ(slots.drops.size(), 1u);
    EXPECT_EQ(slots.drops[0], std::make_pair(0, 1));
}

TEST_F(Ui, DragsWithTheWrongButtonOrReleasedOutsideDeliverNothing) {
    Slots slots;
    driver.SetGui(std::ref(slots));
    driver.Frame();
    // A drag from one slot to the other that would count with the left button; the next one uses
    // the left button but ends far from the window.
    driver.Drag(slots.centers[0], slots.centers[1], MouseButton::Right);
    driver.Drag(slots.centers[1], {1000, 600});
    driver.Frames(2);
    EXPECT_TRUE(slots.drops.empty());
}

TEST_F(Ui, PointerOverAWindowCountsAsOverTheInterface) {
    auto* panel = world.CreateObject("HUD")->AddComponent<TestCounterPanel>();
    driver.Frame();
    driver.MoveTo(panel->button);
    driver.Frame();
    EXPECT_TRUE(driver.input().IsCursorOverUserInterface());
    driver.MoveTo({1200, 700});
    driver.Frame();
    EXPECT_FALSE(driver.input().IsCursorOverUserInterface());
    // A locked cursor is over nothing, wherever the pointer was left.
    driver.MoveTo(panel->button);
    driver.input().SetCursorLocked(true);
    driver.Frames(2);
    EXPECT_FALSE(driver.input().IsCursorOverUserInterface());
}

TEST_F(Ui, ATouchOnAWindowIsOverTheInterface) {
    auto* panel = world.CreateObject("HUD")->AddComponent<TestCounterPanel>();
    // Parks the mouse away from the window, so the touch alone can make the answer true.
    driver.MoveTo({1200, 700});
    driver.input().BeginTouch(3, panel->button);
    driver.Frame();
    EXPECT_TRUE(driver.input().IsCursorOverUserInterface());
    // The first touch ends before the second begins, so the finger on the window no longer counts.
    driver.input().EndTouch(3, panel->button);
    driver.input().BeginTouch(4, {1100, 400});
    driver.Frame();
    EXPECT_FALSE(driver.input().IsCursorOverUserInterface());
}

TEST_F(Ui, TypingIntoAFocusedFieldFillsItAndMarksInputActive) {
    char text[32] = "";
    Vector2 field;
    driver.SetGui([&] {
        ImGui::SetNextWindowPos(ImVec2(50, 50));
        ImGui::Begin("Login");
        ImGui::InputText("account", text, sizeof text);
        field = HeadlessUiDriver::LastItemCenter();
        ImGui::End();
    });
    driver.Frame();
    EXPECT_FALSE(driver.input().AnyInputActive());
    driver.Click(field);
    driver.Type("Zoë");
    // In UTF-8 the last letter takes two bytes. Backspace must remove the whole character and
    // leave "Zo", which the next "e" completes to "Zoe".
    driver.Tap(KeyCode::Backspace);
    driver.Type("e");
    EXPECT_STREQ(text, "Zoe");
    EXPECT_TRUE(driver.input().AnyInputActive());
    EXPECT_TRUE(driver.ui().AnyInputActive());
    driver.Click({1200, 700});  // clicking elsewhere takes the focus away
    EXPECT_FALSE(driver.input().AnyInputActive());
}

TEST_F(Ui, TouchButtonsAreDrawnOnlyOnceATouchWasSeen) {
    auto foregroundVertices = [&] {
        // The foreground list belongs to the current context, so the driver's own context is
        // selected before asking. Its vertices remain readable after the frame until the next one
        // begins.
        ImGui::SetCurrentContext(driver.ui().context());
        return ImGui::GetForegroundDrawList()->VtxBuffer.Size;
    };
    driver.Frame();
    EXPECT_EQ(foregroundVertices(), 0);
    driver.input().BeginTouch(1, {10, 10});
    driver.Frame();
    EXPECT_GT(foregroundVertices(), 0);
}

TEST_F(Ui, OverlaysRunUntilRemovedEvenFromWithin) {
    int runs = 0;
    int id = 0;
    // The id is captured by reference because AddOverlay returns it only after the lambda exists.
    // The second run removes the overlay while it is being called, and two of the four frames then
    // pass without it.
    id = driver.ui().AddOverlay([&] {
        if (++runs == 2) driver.ui().RemoveOverlay(id);
    });
    driver.Frames(4);
    EXPECT_EQ(runs, 2);
}

TEST(UiContexts, EachWorldKeepsItsOwnWidgetState) {
    World a, b;
    HeadlessUiDriver da(a), db(b);
    auto* pa = a.CreateObject("HUD")->AddComponent<TestCounterPanel>();
    auto* pb = b.CreateObject("HUD")->AddComponent<TestCounterPanel>();
    da.Frame();
    db.Frame();
    EXPECT_NE(da.ui().context(), db.ui().context());
    da.Click(pa->button);
    // Both panels draw their button at the same spot, so a click that leaked from the first world
    // would be counted here.
    db.Frame();
    EXPECT_EQ(pa->clicks, 1);
    EXPECT_EQ(pb->clicks, 0);
}

TEST(UiFonts, DejaVuSansIsLoadedAndAMissingFontFallsBack) {
    World world;
    // Created first, since the UiService takes it by reference.
    InputService& input = world.AddService<InputService>(world);
    UiService& ui = world.AddService<UiService>(world, input);
    ASSERT_NE(ui.font(), nullptr);
    EXPECT_NE(std::string(ui.font()->GetDebugName()).find("DejaVuSans"), std::string::npos);
    World other;
    InputService& otherInput = other.AddService<InputService>(other);
    UiService& fallback = other.AddService<UiService>(
        other, otherInput, UiOptions{.fontFile = "/nonexistent/font.ttf", .fontSize = 16});
    EXPECT_NE(fallback.font(), nullptr);
    // Having a font is not enough: a whole frame has to be drawn with the fallback.
    other.Step(0.02f);
    EXPECT_EQ(fallback.frameCount(), 1u);
}
