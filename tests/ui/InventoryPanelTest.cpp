// The inventory panel on Alice's client, driven with the pointer and keys the
// way a player drives it, against a real server over loopback.
#include <gtest/gtest.h>
#include <imgui.h>

#include "../player/InventorySession.h"
#include "items/ScriptableItem.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "ui/UIHotbar.h"
#include "ui/UIInventory.h"
#include "ui/UISlotName.h"
#include "ui/UIWindow.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using Names = std::vector<std::string>;

// Builds an inventory panel in Alice's client world and feeds it pointer and key input through a
// headless driver. A test puts items into the inventory, lets the widgets draw, acts on their last
// drawn positions, and then waits for the server's slots to show the outcome. SetUp leaves the
// panel open and the inventory cleared, so tests start from that state.
struct InventoryPanel : InventorySession {
    std::unique_ptr<HeadlessUiDriver> ui;
    UIInventory* panel = nullptr;

    void SetUp() override {
        InventorySession::SetUp();
        ui = std::make_unique<HeadlessUiDriver>(session.clientWorld(0));
        GameObject* object = session.clientWorld(0).InstantiateDefinition(nlohmann::json::parse(R"({
            "name": "Inventory", "components": [{"type": "UIInventory", "panel": "@Panel"}],
            "children": [{"name": "Panel", "active": false, "components": [{"type": "UIWindow",
                "title": "Inventory", "movable": false, "anchor": [0.5, 0.5]}]}]})"));
        ASSERT_NE(object, nullptr);
        panel = object->GetComponent<UIInventory>();
        Clear();
        // The panel is defined inactive and this key toggles it, so a test that taps the key once
        // more closes it.
        ui->Tap(KeyCode::Tab);
        ui->Frames(2);
        ASSERT_TRUE(panel->panel->activeSelf());
    }
    UIInventorySlot& slot(int i) { return panel->slots[static_cast<size_t>(i)]; }
    // Server and client frames until the server's slots show `expected`.
    bool Await(const Names& expected) {
        // The contents are checked before a round is run, so an expectation that already holds
        // returns without a step.
        for (int i = 0; i < 100; ++i) {
            if (Contents(inventory().slots) == expected) return true;
            // The session steps first, so the frame after it draws what that step brought to the
            // client.
            session.Step();
            ui->Frame();
        }
        return false;
    }
    // The two frames after the change let the widgets take up the new content and be drawn, which
    // the tests need before reading them or using their positions.
    void Show(int index, const ItemSlot& content) {
        Put(index, content);
        ui->Frames(2);
    }
};

}  // namespace

TEST_F(InventoryPanel, TheInventoryButtonOpensAndClosesItAndItNeedsALocalPlayer) {
    ui->Tap(KeyCode::Tab);
    EXPECT_FALSE(panel->panel->activeSelf());
    ui->Tap(KeyCode::Tab);
    EXPECT_TRUE(panel->panel->activeSelf());
    EXPECT_EQ(panel->slots.size(), 10u) << "one widget per slot";

    // The player is destroyed on the server, so the client has to be stepped until its local
    // player is gone. Only then can the panel be expected to close by itself.
    session.server->Destroy(alice->gameObject());
    ASSERT_TRUE(session.StepUntil([&] { return !Player::localPlayer(session.clientWorld(0)); }));
    ui->Frames(2);
    EXPECT_FALSE(panel->panel->activeSelf());
}

TEST_F(InventoryPanel, SlotsShowTheirItemsWithAmountsAboveOne) {
    Show(0, Stack("Berries", 7));
    Show(1, Stack("Wood", 1));
    EXPECT_EQ(slot(0).image, "Berries");
    EXPECT_TRUE(slot(0).amountOverlay);
    EXPECT_EQ(slot(0).amountText, "7");
    EXPECT_FALSE(slot(1).amountOverlay) << "a single item shows no count";
    EXPECT_TRUE(slot(1).dragAndDropable.dragable);
    EXPECT_FALSE(slot(2).dragAndDropable.dragable);
    EXPECT_EQ(slot(2).imageColor.a, 0) << "an empty slot shows nothing";
    EXPECT_EQ(slot(2).dragAndDropable.index, 2);
}

// Every item's name fits its slot whole, in the panels and in the hotbar: it wraps
// between its words, takes a smaller font when it must, and is never cut inside a word.
TEST_F(InventoryPanel, EveryItemsNameFitsItsSlot) {
    EXPECT_EQ(UISlotName::Shown("HideTrousers"), "Hide Trousers");
    EXPECT_EQ(UISlotName::Shown("Wood"), "Wood");
    std::vector<std::string> cut;
    // The measuring runs inside a frame because ImGui's current font size is meaningful only
    // there.
    ui->Frame([&] {
        const ImVec2 boxes[] = {UIInventorySlot::NameBox(), UIHotbar::NameBox()};
        // A single long word has no place to wrap, so it must fail at the full font size. This
        // proves that Fits can say no, without which an empty list below would mean little.
        EXPECT_FALSE(UISlotName::Fits("Overwhelminglylongname", ImGui::GetFontSize(), boxes[0]));
        for (const ImVec2& box : boxes)
            for (const auto& [hash, item] : ScriptableItem::dict().entries())
                for (const std::string& text : {item->name(), item->image}) {  // hotbar, panels
                    const std::string shown = UISlotName::Shown(text);
                    // The text is measured at the size FontSize picks for it and not at the full
                    // size. Misfits are gathered so that one run reports them together.
                    if (!UISlotName::Fits(shown, UISlotName::FontSize(shown, box), box))
                        cut.push_back(shown);
                }
    });
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

TEST_F(InventoryPanel, DurabilityTintsTheIcon) {
    struct Case {
        const char* item;
        float durability;  // of the maximum; negative: leave it
        glm::vec4 tint;
    };
    const glm::vec4 white{1, 1, 1, 1};
    // The expected tints are the panel's own colours, so the table tests which colour is picked
    // and not its value.
    for (const Case& c : {Case{"LeatherCap", 0.05f, panel->lowDurabilityColor},
                          Case{"LeatherCap", 0.0f, panel->brokenDurabilityColor},
                          Case{"LeatherCap", 0.5f, white}, Case{"Wood", -1, white}}) {
        Item item = Stack(c.item, 1).item;
        // The cast drops the fraction: with a maximum of 30, a share of 0.05 gives 1.5 and is
        // stored as 1. Wood's -1 skips this step and keeps the item as Stack made it.
        if (c.durability >= 0)
            item.durability = static_cast<int32_t>(c.durability * item.maxDurability());
        EXPECT_EQ(panel->DurabilityColor(item), c.tint) << c.item << " " << c.durability;
    }
    // Pins the actual colour, which the table above would not notice changing.
    EXPECT_EQ(panel->lowDurabilityColor, (glm::vec4{1, 0, 1, 1}));
}

TEST_F(InventoryPanel, TheCooldownSweepCoversTheShareOfTheCooldownLeft) {
    // A cooldown of 1 second with half a second stepped leaves a share of 0.5. The tolerance
    // allows for time moving in whole steps.
    alice->SetItemCooldown("Eating", 1);
    session.StepFor(0.5);
    EXPECT_NEAR(UIInventory::CooldownFill(*alice, Stack("CookedMeat", 1).item), 0.5f, 0.03f);
    EXPECT_EQ(UIInventory::CooldownFill(*alice, Stack("Wood", 1).item), 0) << "not usable";
}

TEST_F(InventoryPanel, DraggingWithAShiftKeyHeldSplitsTheStack) {
    Show(0, Stack("Berries", 7));
    // The key has to stay down through the whole drag, drop included, and is released afterwards
    // so that it does not affect later input.
    ui->input().PressKey(KeyCode::LeftShift);
    ui->Drag(slot(0).lastCenter, slot(4).lastCenter);
    ui->input().ReleaseKey(KeyCode::LeftShift);
    // Seven split in two moves 3 to slot 4 and leaves the larger part, 4, in slot 0.
    ASSERT_TRUE(Await({"Berriesx4", "", "", "", "Berriesx3", "", "", "", "", ""}));
}

TEST_F(InventoryPanel, DraggingAStackOutOfThePanelDropsIt) {
    Show(2, Stack("Wood", 6));
    // The panel is anchored at the middle of the screen, and this point lies outside it, so the
    // drop lands on no slot.
    ui->Drag(slot(2).lastCenter, {1200, 680});
    ASSERT_TRUE(Await(Names(10, "")));
}

TEST_F(InventoryPanel, ARightClickUsesTheItemUnlessItsCooldownRuns) {
    Show(3, Stack("Berries", 3));
    // One use takes one berry, so 3 become 2. The wait is on the server's slots, which shows that
    // the use was carried out there.
    ui->Click(slot(3).lastCenter, MouseButton::Right);
    ASSERT_TRUE(Await({"", "", "", "Berriesx2", "", "", "", "", "", ""}));
    ui->Frames(3);
    ui->Click(slot(3).lastCenter, MouseButton::Right);
    // Await would return at once here, because the contents already match. A fixed ten rounds
    // instead give a wrongly sent use the time to reach the server and lower the amount.
    for (int i = 0; i < 10; ++i) {
        session.Step();
        ui->Frame();
    }
    EXPECT_EQ(inventory().slots[3].amount, 2) << "still cooling down: nothing sent";
    ui->Click(slot(0).lastCenter, MouseButton::Right);  // an empty slot does nothing
}
