/*
 * Drags a simulated mouse between two drawn slot panels and checks which messages reach the local
 * player. Every frame draws the panels anew and records where each slot's centre lies, and the
 * tests aim at those recorded points. A finished drag shows up as an entry in the player's
 * received list, with the slot kinds in its name and the indices as its values. One frame must
 * have been drawn before any centre is read, which the fixture's SetUp sees to.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "SlotReceiver.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/UIDragAndDropable.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

constexpr int kInventorySlots = 5;
constexpr int kHotbarSlots = 3;

// An inventory window with a strip of empty background under its slots and a
// hotbar window, both fixed in place, drawn the way the item panels draw them.
struct SlotPanels {
    explicit SlotPanels(World& w) : world(w) {}
    World& world;
    Vector2 inventory[kInventorySlots];
    Vector2 hotbar[kHotbarSlots];
    Vector2 background;
    MouseButton button = MouseButton::Left;
    // The last inventory slot plays the empty one: it cannot be dragged but can still be a target.
    bool dragable[kInventorySlots] = {true, true, true, true, false};

    // Draws one window with a row of slots and writes their centres to the given array, which must
    // have room for count entries. A null canDrag makes every slot dragable, as for the hotbar.
    void Strip(const char* title, const char* tag, Vector2* centers, int count, float y,
               const bool* canDrag) {
        ImGui::SetNextWindowPos(ImVec2(100, y));
        ImGui::Begin(title, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize);
        for (int i = 0; i < count; ++i) {
            // The slot is built anew each frame from the current fields, so a test that changes
            // button sees the effect from the next frame on.
            UIDragAndDropable slot{.tag = tag,
                                   .index = i,
                                   .button = button,
                                   .dragable = canDrag ? canDrag[i] : true,
                                   .image = tag};
            // All slots carry the same label, and ImGui derives an item's identity from label and
            // ID stack. Without the index pushed here the slots of a window would count as one
            // item.
            ImGui::PushID(i);
            slot.SlotButton(world, "##slot", {48, 48});
            // Has to follow the button directly, because it reports whichever item was drawn last.
            centers[i] = HeadlessUiDriver::LastItemCenter();
            ImGui::PopID();
            ImGui::SameLine();
        }
        // Ends the row that the last SameLine left open, so the blank area lies under the slots
        // and not beside them.
        ImGui::NewLine();
        ImGui::Dummy(ImVec2(200, 60));
        background = HeadlessUiDriver::LastItemCenter();
        ImGui::End();
    }
    // Both calls write background, so the inventory comes last and the point kept is the one in
    // its window.
    void operator()() {
        Strip("Hotbar", "HotbarSlot", hotbar, kHotbarSlots, 450, nullptr);
        Strip("Inventory", "InventorySlot", inventory, kInventorySlots, 100, dragable);
    }
};

struct DragAndDrop : ::testing::Test {
    // Members are built in this order, and the driver, the player and the panels all take the
    // world, so it stays first.
    World world;
    HeadlessUiDriver ui{world};
    SlotReceiver& player = MakeLocalPlayer(world);
    SlotPanels panels{world};
    const Vector2 emptyScreen{1100, 650};

    void SetUp() override {
        ui.SetGui([this] { panels(); });
        ui.Frame();
    }
};

TEST_F(DragAndDrop, CompletedDragsSendTheirPairOfSlotKindsWithBothIndices) {
    ui.Drag(panels.inventory[3], panels.hotbar[0]);
    ui.Drag(panels.hotbar[2], panels.inventory[1]);
    ui.Drag(panels.inventory[0], panels.inventory[4]);
    EXPECT_EQ(player.received,
              (std::vector<SlotMessage>{{"OnDragAndDrop_InventorySlot_HotbarSlot", {3, 0}},
                                        {"OnDragAndDrop_HotbarSlot_InventorySlot", {2, 1}},
                                        {"OnDragAndDrop_InventorySlot_InventorySlot", {0, 4}}}));
}

TEST_F(DragAndDrop, AReleaseOverEmptyScreenClearsButOverAPanelOrItselfSendsNothing) {
    // The slot is 48 high, so 12 below its centre is still inside it, at most half way to the
    // edge.
    ui.Drag(panels.inventory[2], panels.inventory[2] + Vector2(0, 12));  // still on itself
    ui.Drag(panels.inventory[2], panels.background);
    EXPECT_TRUE(player.received.empty());
    ui.Drag(panels.inventory[2], emptyScreen);
    EXPECT_EQ(player.received, (std::vector<SlotMessage>{{"OnDragAndClear_InventorySlot", {2}}}));
}

TEST_F(DragAndDrop, TheDrageeFollowsTheDragAndGoesAtTheRelease) {
    ui.MoveTo(panels.inventory[1]);
    ui.Press();
    ui.MoveTo(panels.inventory[1] + Vector2(30, 30));
    ui.MoveTo(panels.hotbar[1]);
    auto dragee = UIDragAndDropable::currentlyDragged(world);
    ASSERT_TRUE(dragee.has_value());
    EXPECT_EQ(dragee->tag, "InventorySlot");
    EXPECT_EQ(dragee->index, 1);
    ui.Release();
    // Looked at right after the release and again a frame later, so that drawing the slots once
    // more cannot bring the dragged item back.
    EXPECT_FALSE(UIDragAndDropable::currentlyDragged(world).has_value());
    ui.Frame();
    EXPECT_FALSE(UIDragAndDropable::currentlyDragged(world).has_value());
    EXPECT_EQ(player.received.size(), 1u);
}

TEST_F(DragAndDrop, AnotherButtonThanTheSlotsNeitherDragsNorSends) {
    for (MouseButton other : {MouseButton::Right, MouseButton::Middle}) {
        ui.MoveTo(panels.inventory[3]);
        ui.Press(other);
        ui.MoveTo(panels.inventory[3] + Vector2(40, 40));
        ui.MoveTo(panels.hotbar[0]);
        EXPECT_FALSE(UIDragAndDropable::currentlyDragged(world).has_value());
        ui.Release(other);
        // Covers the other outcome as well: a wrong button must not send the clear message over
        // empty screen either.
        ui.Drag(panels.inventory[3], emptyScreen, other);
    }
    EXPECT_TRUE(player.received.empty());
}

TEST_F(DragAndDrop, SlotsOnTheRightButtonDragWithItAndIgnoreTheLeft) {
    panels.button = MouseButton::Right;
    // Uses the driver's default button, the left one, and must add nothing, so the single message
    // expected below comes from the second drag.
    ui.Drag(panels.inventory[3], panels.hotbar[0]);
    ui.Drag(panels.inventory[3], panels.hotbar[0], MouseButton::Right);
    EXPECT_EQ(player.received,
              (std::vector<SlotMessage>{{"OnDragAndDrop_InventorySlot_HotbarSlot", {3, 0}}}));
}

TEST_F(DragAndDrop, AnEmptySlotCannotBeDraggedButStillTakesADrop) {
    ui.Drag(panels.inventory[4], panels.hotbar[0]);
    ui.Drag(panels.inventory[4], emptyScreen);
    ui.Drag(panels.inventory[0], panels.inventory[4]);
    EXPECT_EQ(player.received,
              (std::vector<SlotMessage>{{"OnDragAndDrop_InventorySlot_InventorySlot", {0, 4}}}));
}

TEST_F(DragAndDrop, WithoutALocalPlayerADropReachesNobody) {
    // Only the registry's reference is cleared. The player object lives on, so its received list
    // can still be read to prove that nothing arrived.
    world.registry<PlayerRegistry>().localPlayer.Reset();
    ui.Drag(panels.inventory[3], panels.hotbar[0]);
    ui.Drag(panels.inventory[3], emptyScreen);
    EXPECT_TRUE(player.received.empty());
}

}  // namespace
