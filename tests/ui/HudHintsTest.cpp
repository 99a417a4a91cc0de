// What the HUD tells Alice on her client, with the game's own screens over a real
// server on loopback: short notices for what she picked up, for a vital running
// low and for a reload that found no ammunition; and the crafting panel's recipe
// list, which fills the grid with a click so that a craft goes through as usual.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../player/InventorySession.h"
#include "items/CraftingRecipe.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerHotbar.h"
#include "ui/UICrafting.h"
#include "ui/UIGameHints.h"
#include "ui/UIHudNotice.h"
#include "ui/UIInventory.h"
#include "vitals/Hydration.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

struct HudHints : InventorySession {
    std::unique_ptr<HeadlessUiDriver> ui;
    UIHudNotice* notices = nullptr;
    UICrafting* crafting = nullptr;

    void SetUp() override {
        InventorySession::SetUp();
        ui = std::make_unique<HeadlessUiDriver>(session.clientWorld(0));
        ASSERT_NE(session.clientWorld(0).Instantiate("ClientScreens"), nullptr);
        notices = UIHudNotice::Of(session.clientWorld(0));
        crafting = session.clientWorld(0).FindObjectOfType<UICrafting>();
        ASSERT_TRUE(notices && crafting);
        Clear();
        for (int i = 0; i < alice->hotbar->slots.size(); ++i) {
            alice->hotbar->slots.Set(i, ItemSlot{});
            ASSERT_TRUE(session.StepUntil([&] { return alicesOwn->hotbar->slots[i].amount == 0; }));
        }
        Frames(5);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            session.Step();
            ui->Frame();
        }
    }
    template <class Done>
    bool FramesUntil(Done done, int cap = 200) {
        for (int i = 0; i < cap && !done(); ++i)
            Frames(1);
        return done();
    }
    std::string Pickup(const std::string& item) { return notices->Text("pickup " + item); }
};

// A pick-up shows what came in; more of the same while it shows adds up; a move
// between the inventory and the hotbar is no pick-up; the notice goes after its time.
TEST_F(HudHints, APickUpShowsWhatCameInAndAMoveBetweenSlotsShowsNothing) {
    EXPECT_TRUE(notices->shown().empty()) << "what she had at the start is no pick-up";
    ASSERT_TRUE(inventory().Add(Stack("Wood", 1).item, 3));
    ASSERT_TRUE(FramesUntil([&] { return Pickup("Wood") == "+3 Wood"; }));
    ASSERT_TRUE(inventory().Add(Stack("Wood", 1).item, 2));
    ASSERT_TRUE(FramesUntil([&] { return Pickup("Wood") == "+5 Wood"; }));
    ASSERT_TRUE(inventory().Add(Stack("Iron Ingot", 1).item, 1));
    ASSERT_TRUE(FramesUntil([&] { return Pickup("Iron Ingot") == "+1 Iron Ingot"; }));

    session.StepFor(4);
    ui->Frame();
    EXPECT_TRUE(notices->shown().empty()) << "gone after their time";
    Put(5, Stack("Berries", 2));
    ASSERT_TRUE(FramesUntil([&] { return Pickup("Berries") == "+2 Berries"; }));
    session.StepFor(4);
    alicesOwn->hotbar->OnDragAndDropInventoryHotbar(5, 0);
    ASSERT_TRUE(FramesUntil([&] { return alice->hotbar->slots[0].amount == 2; }));
    Frames(5);
    EXPECT_EQ(Pickup("Berries"), "") << "moved, not picked up";
}

// A vital below a quarter warns at once, not again while the warning would only
// repeat itself, and again after `lowRepeat` seconds if it is still low.
TEST_F(HudHints, ALowVitalWarnsOnceAndAgainWhileItStaysLow) {
    UIGameHints* hints = session.clientWorld(0).FindObjectOfType<UIGameHints>();
    ASSERT_NE(hints, nullptr);
    hints->lowRepeat = 8;  // the warning itself shows for 5 s
    Hydration& thirst = *alice->hydration;
    thirst.SetCurrent(thirst.max() / 2);
    Frames(20);
    EXPECT_EQ(notices->Text("low hydration"), "") << "half full is not low";
    thirst.SetCurrent(thirst.max() / 10);
    ASSERT_TRUE(FramesUntil([&] { return notices->Text("low hydration") != ""; }));
    EXPECT_EQ(notices->Text("low hydration"), "Thirsty: drink water");
    session.StepFor(6);
    Frames(2);
    EXPECT_EQ(notices->Text("low hydration"), "") << "shown for its time, not posted again";
    thirst.SetCurrent(thirst.max() / 10);
    session.StepFor(2.5);
    ASSERT_TRUE(FramesUntil([&] { return notices->Text("low hydration") != ""; }))
        << "still low a while later";
}

// R with a bow in hand and no arrows where the reload takes them from says so.
TEST_F(HudHints, ReloadingWithoutAmmunitionSaysWhereItMustBe) {
    alice->hotbar->slots.Set(0, Stack("Bow", 1));
    alice->hotbar->selection = 0;
    ASSERT_TRUE(session.StepUntil([&] { return alicesOwn->hotbar->slots[0].amount == 1; }));
    ui->Tap(KeyCode::R);
    Frames(3);
    EXPECT_EQ(notices->Text("reload"), "No Arrow in the inventory: R loads the weapon from there");
    EXPECT_EQ(alice->hotbar->slots[0].item.ammo, 0);
}

// The list names every recipe with its ingredients, those she can make first; a click
// on the stone axe fills the grid with her stacks, and the craft goes through.
TEST_F(HudHints, TheRecipeListFillsTheGridAndTheCraftMakesAStoneAxe) {
    Put(0, Stack("Wood", 2));
    Put(1, Stack("Fiber", 2));
    Put(2, Stack("Stone", 3));
    ui->Tap(KeyCode::Tab);
    Frames(3);
    ASSERT_TRUE(crafting->panel->activeSelf());
    const UIRecipeList& list = crafting->recipeList;
    ASSERT_EQ(list.entries.size(), CraftingRecipe::dictCrafting().all().size());
    const UIRecipeList::Entry* axe = list.Find("StoneAxe");
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(axe->ingredients, "2 Wood, 3 Stone, 2 Fiber");
    EXPECT_TRUE(axe->makeable);
    bool makeableSoFar = true;
    for (const UIRecipeList::Entry& entry : list.entries) {
        EXPECT_FALSE(entry.makeable && !makeableSoFar) << entry.name << " comes too late";
        makeableSoFar = entry.makeable;
    }
    const UIRecipeList::Entry* door = list.Find("Door");
    ASSERT_NE(door, nullptr);
    ASSERT_FALSE(door->makeable);
    ui->Click(door->lastCenter);
    Frames(3);
    EXPECT_EQ(crafting->recipe, nullptr) << "a dimmed recipe fills nothing";

    ui->Click(list.Find("StoneAxe")->lastCenter);
    Frames(3);
    ASSERT_NE(crafting->recipe, nullptr);
    EXPECT_EQ(crafting->recipe->name(), "StoneAxe");
    ui->Click(crafting->craftButton.lastCenter);
    ASSERT_TRUE(FramesUntil([&] { return Contents(inventory().slots)[0] != "Woodx2"; }));
    EXPECT_EQ(Contents(inventory().slots),
              (std::vector<std::string>{"StoneAxex1", "", "", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(
        FramesUntil([&] { return alicesOwn->crafting->craftingState == CraftingState::Success; }));
}

}  // namespace
