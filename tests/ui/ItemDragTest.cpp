// Items dragged by hand between the inventory, the hotbar and the worn equipment on
// Alice's client, with the game's own screens (their real layout) over a real server
// on loopback: each drag moves the item where it is released and drops nothing; a
// release over a panel's frame or the hotbar's gaps keeps it; only a release over
// the world away from every panel drops it. Ammunition dragged onto a weapon loads it.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../player/InventorySession.h"
#include "items/ScriptableItem.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerReloading.h"
#include "ui/UIEquipment.h"
#include "ui/UIHotbar.h"
#include "ui/UIInventory.h"
#include "ui/UISkin.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using Names = std::vector<std::string>;

// Where a slot sits on Alice's screen, by kind and index.
enum class Kind { Inventory, Hotbar, Equipment };

struct Spot {
    Kind kind;
    int index;
};

struct ItemDrag : InventorySession {
    std::unique_ptr<HeadlessUiDriver> ui;
    UIInventory* inventoryPanel = nullptr;
    UIHotbar* hotbarPanel = nullptr;
    UIEquipment* equipmentPanel = nullptr;

    void SetUp() override {
        InventorySession::SetUp();
        ui = std::make_unique<HeadlessUiDriver>(session.clientWorld(0));
        ASSERT_NE(session.clientWorld(0).Instantiate("ClientScreens"), nullptr);
        inventoryPanel = session.clientWorld(0).FindObjectOfType<UIInventory>();
        hotbarPanel = session.clientWorld(0).FindObjectOfType<UIHotbar>();
        equipmentPanel = session.clientWorld(0).FindObjectOfType<UIEquipment>();
        ASSERT_TRUE(inventoryPanel && hotbarPanel && equipmentPanel);
        Clear();
        for (int i = 0; i < alice->hotbar->slots.size(); ++i)
            PutIn(alice->hotbar->slots, alicesOwn->hotbar->slots, i, ItemSlot{});
        for (int i = 0; i < alice->equipment->slots.size(); ++i)
            PutIn(alice->equipment->slots, alicesOwn->equipment->slots, i, ItemSlot{});
        ui->Tap(KeyCode::Tab);  // the inventory and the equipment open, the cursor is free
        Frames(3);
        ASSERT_TRUE(inventoryPanel->panel->activeSelf());
        ASSERT_TRUE(equipmentPanel->panel->activeSelf());
    }
    void PutIn(SyncListItemSlot& server, SyncListItemSlot& own, int index, const ItemSlot& slot) {
        server.Set(index, slot);
        ASSERT_TRUE(session.StepUntil([&] { return own[index] == slot; }));
    }
    SyncListItemSlot& ServerSlots(Kind kind) {
        switch (kind) {
            case Kind::Hotbar:
                return alice->hotbar->slots;
            case Kind::Equipment:
                return alice->equipment->slots;
            case Kind::Inventory:
                break;
        }
        return alice->inventory->slots;
    }
    SyncListItemSlot& OwnSlots(Kind kind) {
        switch (kind) {
            case Kind::Hotbar:
                return alicesOwn->hotbar->slots;
            case Kind::Equipment:
                return alicesOwn->equipment->slots;
            case Kind::Inventory:
                break;
        }
        return alicesOwn->inventory->slots;
    }
    void Place(const Spot& at, const ItemSlot& slot) {
        PutIn(ServerSlots(at.kind), OwnSlots(at.kind), at.index, slot);
    }
    Vector2 Center(const Spot& at) {
        switch (at.kind) {
            case Kind::Hotbar:
                return hotbarPanel->slots[static_cast<size_t>(at.index)].lastCenter;
            case Kind::Equipment:
                return equipmentPanel->slots[static_cast<size_t>(at.index)].lastCenter;
            case Kind::Inventory:
                break;
        }
        return inventoryPanel->slots[static_cast<size_t>(at.index)].lastCenter;
    }
    std::string Holds(const Spot& at) {
        const ItemSlot& slot = ServerSlots(at.kind)[at.index];
        return slot.amount == 0 ? "" : slot.item.name() + "x" + std::to_string(slot.amount);
    }
    // Server and client frames together, as the game runs them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            session.Step();
            ui->Frame();
        }
    }
    // Drags with the pointer, then lets the command reach the server and come back.
    void DragTo(const Vector2& from, const Vector2& to) {
        ui->Drag(from, to);
        Frames(15);
    }
};

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Hotbar:
            return "hotbar";
        case Kind::Equipment:
            return "equipment";
        case Kind::Inventory:
            break;
    }
    return "inventory";
}

}  // namespace

// Every pairing a player meets: the item leaves its slot, lands where it was
// released, and nothing lies on the ground afterwards.
TEST_F(ItemDrag, EachPairingMovesTheItemAndDropsNothing) {
    struct Case {
        const char* item;
        Spot from;
        Spot to;
    };
    const Case cases[] = {
        {"Berries", {Kind::Inventory, 2}, {Kind::Hotbar, 3}},
        {"Berries", {Kind::Hotbar, 4}, {Kind::Inventory, 6}},
        {"Bandage", {Kind::Hotbar, 1}, {Kind::Hotbar, 8}},
        {"LeatherCap", {Kind::Inventory, 4}, {Kind::Equipment, 0}},
        {"LeatherCap", {Kind::Equipment, 0}, {Kind::Inventory, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " from " + KindName(c.from.kind) + " to " +
                     KindName(c.to.kind));
        const ItemSlot stack = Stack(c.item, c.from.kind == Kind::Equipment ? 1 : 2);
        Place(c.from, stack);
        Frames(2);
        DragTo(Center(c.from), Center(c.to));
        EXPECT_EQ(Holds(c.from), "");
        EXPECT_EQ(Holds(c.to), stack.item.name() + "x" + std::to_string(stack.amount));
        EXPECT_TRUE(PickupObjects(server()).empty()) << "nothing on the ground";
        Place(c.to, ItemSlot{});
    }
}

// A release anywhere on a panel that is not a slot keeps the item where it was:
// the inventory window's title bar, the gap between two hotbar boxes, the equipment
// window's frame. The hotbar has no handler for worn items, so nothing moves there.
TEST_F(ItemDrag, AReleaseOverAPanelsFrameOrGapKeepsTheItem) {
    Place({Kind::Inventory, 0}, Stack("Wood", 4));
    Place({Kind::Hotbar, 0}, Stack("Berries", 3));
    Place({Kind::Equipment, 0}, Stack("LeatherCap", 1));
    Frames(2);
    const Vector2 inventoryTitle = Center({Kind::Inventory, 0}) - Vector2{0, 42};
    const Vector2 hotbarGap =
        (Center({Kind::Hotbar, 0}) + Center({Kind::Hotbar, 1})) * 0.5f + Vector2{0, 20};
    const Vector2 equipmentFrame = Center({Kind::Equipment, 0}) + Vector2{0, -42};
    const Vector2 vitals{60, 650};  // the HUD's box of bars, which takes no input
    struct Case {
        Spot from;
        Vector2 to;
        const char* where;
    };
    for (const Case& c : {Case{{Kind::Inventory, 0}, inventoryTitle, "inventory title"},
                          Case{{Kind::Inventory, 0}, hotbarGap, "hotbar gap"},
                          Case{{Kind::Hotbar, 0}, hotbarGap, "hotbar gap"},
                          Case{{Kind::Hotbar, 0}, inventoryTitle, "inventory title"},
                          Case{{Kind::Equipment, 0}, equipmentFrame, "equipment frame"},
                          Case{{Kind::Equipment, 0}, Center({Kind::Hotbar, 5}), "hotbar box"},
                          Case{{Kind::Inventory, 0}, vitals, "vitals"}}) {
        SCOPED_TRACE(std::string(KindName(c.from.kind)) + " onto the " + c.where);
        const std::string before = Holds(c.from);
        DragTo(Center(c.from), c.to);
        EXPECT_EQ(Holds(c.from), before);
        EXPECT_TRUE(PickupObjects(server()).empty());
    }
    EXPECT_EQ(Holds({Kind::Hotbar, 5}), "") << "worn items do not go onto the hotbar";
}

// Over the open world, away from every panel, an item from any of the three drops.
TEST_F(ItemDrag, AReleaseOverTheWorldAwayFromThePanelsDropsTheItem) {
    const Spot spots[] = {{Kind::Inventory, 1}, {Kind::Hotbar, 2}, {Kind::Equipment, 1}};
    const char* items[] = {"Wood", "Berries", "ClothShirt"};
    size_t dropped = 0;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(KindName(spots[k].kind));
        Place(spots[k], Stack(items[k], 1));
        Frames(2);
        DragTo(Center(spots[k]), {1000, 120});  // the sky over the camp, right of the chat
        EXPECT_EQ(Holds(spots[k]), "");
        EXPECT_TRUE(session.StepUntil([&] { return PickupObjects(server()).size() > dropped; }));
        dropped = PickupObjects(server()).size();
    }
}

// Ammunition dragged onto a ranged weapon that is not full loads it, in the
// inventory as on the hotbar; onto a full one the two change places.
TEST_F(ItemDrag, AmmunitionDraggedOntoAWeaponLoadsItAndOntoAFullOneSwaps) {
    for (const Kind weaponIn : {Kind::Inventory, Kind::Hotbar}) {
        SCOPED_TRACE(KindName(weaponIn));
        const Spot arrows{Kind::Inventory, 0}, bow{weaponIn, 3};
        Place(arrows, Stack("Arrow", 5));
        Place(bow, Stack("Bow", 1));
        Frames(2);
        DragTo(Center(arrows), Center(bow));
        EXPECT_EQ(Holds(arrows), "Arrowx4") << "one round went in";
        EXPECT_EQ(Holds(bow), "Bowx1");
        EXPECT_EQ(ServerSlots(weaponIn)[3].item.ammo, 1);
        EXPECT_GT(alice->reloading->ReloadTimeRemaining(), 0) << "a reload, not a move";
        session.StepFor(3);  // the reload period ends
        Frames(2);
        if (weaponIn == Kind::Inventory) {
            DragTo(Center(arrows), Center(bow));
            EXPECT_EQ(Holds(arrows), "Bowx1") << "a full bow swaps with the arrows";
            EXPECT_EQ(Holds(bow), "Arrowx4");
        }
        Place(arrows, ItemSlot{});
        Place(bow, ItemSlot{});
    }
    EXPECT_TRUE(PickupObjects(server()).empty());
}

// With the inventory open, the panels the player works with (crafting, inventory,
// equipment, the main panel, the chat and the hotbar row) lie side by side: none
// covers another, so no drop lands on a window that hides the slot under it. That
// holds in the game's skin on every screen from 720p up to 4K, where the windows and
// their places grow with the screen.
TEST_F(ItemDrag, TheOpenPanelsCoverNoneOfEachOther) {
    struct Shown {
        std::string name;
        ImRect rect;
    };
    UISkin::Install(ui->ui());
    for (const Vector2 screen :
         {Vector2{1280, 720}, Vector2{1920, 1080}, Vector2{2560, 1440}, Vector2{3840, 2160}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{screen.x, screen.y}));
        ui->input().SetScreenSize(screen);
        Frames(3);
        std::vector<Shown> shown;
        ui->Frame([&] {
            for (ImGuiWindow* window : GImGui->Windows) {
                const ImGuiWindowFlags overlay = ImGuiWindowFlags_ChildWindow |
                                                 ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup |
                                                 ImGuiWindowFlags_NoMouseInputs;
                if (window->WasActive && !window->Hidden && !(window->Flags & overlay))
                    shown.push_back({window->Name, window->Rect()});
            }
        });
        ui->SetGui(nullptr);
        std::vector<std::string> names;
        for (const Shown& w : shown)
            names.push_back(w.name.substr(0, w.name.find('#')));
        for (const char* wanted : {"Crafting", "Inventory", "Equipment", "Menu", "Chat", ""})
            EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end())
                << (*wanted ? wanted : "the hotbar row") << " " << ::testing::PrintToString(names);
        for (size_t a = 0; a < shown.size(); ++a) {
            EXPECT_GE(shown[a].rect.Min.x, 0) << names[a];
            EXPECT_LE(shown[a].rect.Max.x, screen.x) << names[a];
            EXPECT_LE(shown[a].rect.Max.y, screen.y) << names[a];
            for (size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a].rect.Overlaps(shown[b].rect))
                    << names[a] << " and " << names[b] << " overlap";
        }
    }
}
