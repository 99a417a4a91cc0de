// The crafting, furnace and storage panels on Alice's client, driven with the pointer
// the way a player drives them, against a real server over loopback. Chests and
// furnaces are the shipped ones, placed straight ahead of her eyes where her aim
// meets them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../player/InventorySession.h"
#include "items/CraftingRecipe.h"
#include "items/DefinitionFolder.h"
#include "items/FurnaceRecipe.h"
#include "items/TestRecipes.h"
#include "level/Furnace.h"
#include "level/Storage.h"
#include "platform/ui/HeadlessUiDriver.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerLook.h"
#include "ui/UICrafting.h"
#include "ui/UIFurnace.h"
#include "ui/UIInventory.h"
#include "ui/UIStorage.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using Names = std::vector<std::string>;

// The windows as the game's screens lay them out: inventory right, the others left.
const char* kPanels = R"({"name": "Screens", "children": [
  {"name": "Inventory", "components": [{"type": "UIInventory", "panel": "@Panel"}],
   "children": [{"name": "Panel", "active": false, "components": [{"type": "UIWindow",
     "title": "Inventory", "movable": false, "anchor": [0.75, 0.5]}]}]},
  {"name": "Crafting", "components": [{"type": "UICrafting", "panel": "@Panel",
     "inventoryPanel": "@/Inventory/Panel"}],
   "children": [{"name": "Panel", "active": false, "components": [{"type": "UIWindow",
     "title": "Crafting", "movable": false, "anchor": [0.27, 0.78]}]}]},
  {"name": "Storage", "components": [{"type": "UIStorage", "panel": "@Panel",
     "inventoryPanel": "@/Inventory/Panel"}],
   "children": [{"name": "Panel", "active": false, "components": [{"type": "UIWindow",
     "title": "Storage", "movable": false, "anchor": [0.27, 0.3]}]}]},
  {"name": "Furnace", "components": [{"type": "UIFurnace", "panel": "@Panel",
     "inventoryPanel": "@/Inventory/Panel"}],
   "children": [{"name": "Panel", "active": false, "components": [{"type": "UIWindow",
     "title": "Furnace", "movable": false, "anchor": [0.27, 0.3]}]}]}]})";

// The panels over a player with the test recipes.
struct MakingPanels : InventorySession {
    TestRecipes recipes;
    // Made in SetUp because it needs the client's world, which the base fixture provides. As a
    // member of the derived struct it is destroyed before the inherited session, so the driver is
    // gone before the world it was given.
    std::unique_ptr<HeadlessUiDriver> ui;
    // These four point into the screens made in SetUp and own nothing. A test that destroys those
    // screens has to look its panels up again instead of using these.
    UIInventory* inventoryPanel = nullptr;
    UICrafting* craftingPanel = nullptr;
    UIStorage* storagePanel = nullptr;
    UIFurnace* furnacePanel = nullptr;
    // Root of the kPanels tree, kept so that a test can destroy the four windows together.
    GameObject* screens = nullptr;

    void SetUp() override {
        // The base fixture runs first, since the lines below already use the session and both of
        // Alice's players.
        InventorySession::SetUp();
        // Alice's own copy stands on a floor of its own, facing +z like the server's.
        session.clientWorld(0).InstantiateDefinition(nlohmann::json::parse(R"({"name": "Floor",
            "position": [0, -0.5, 0], "components": [{"type": "BoxCollider",
            "size": [40, 1, 40]}]})"));
        // The server's Alice and the client's copy get the same pose. Yaw 0 looks along +z, the
        // direction in which PlaceInSight puts its objects.
        for (Player* p : {alice, alicesOwn})
            p->transform().SetPositionAndRotation({0, 0, 0}, math::Euler(0, 0, 0));
        ui = std::make_unique<HeadlessUiDriver>(session.clientWorld(0));
        screens = session.clientWorld(0).InstantiateDefinition(nlohmann::json::parse(kPanels));
        ASSERT_NE(screens, nullptr);
        // The four components sit on the parent objects. Just their "Panel" children start
        // inactive, so the lookups work while the windows are closed.
        inventoryPanel = session.clientWorld(0).FindObjectOfType<UIInventory>();
        craftingPanel = session.clientWorld(0).FindObjectOfType<UICrafting>();
        storagePanel = session.clientWorld(0).FindObjectOfType<UIStorage>();
        furnacePanel = session.clientWorld(0).FindObjectOfType<UIFurnace>();
        ASSERT_TRUE(inventoryPanel && craftingPanel && storagePanel && furnacePanel);
        Clear();
        Frames(5);
    }

    // Server and client frames together, as the game runs them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The session steps before the UI frame, so the panels are drawn from what this step
            // delivered and not from the state before it.
            session.Step();
            ui->Frame();
        }
    }
    // The condition is tested before each frame and once more after the last one. One that already
    // holds costs no frame, and one that turns true on the very last frame still counts. A false
    // result means the cap ran out, so callers wrap the call in an assertion.
    template <class Done>
    bool FramesUntil(Done done, int cap = 200) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    void OpenInventory() {
        ui->Tap(KeyCode::Tab);
        Frames(2);
        // A failed ASSERT leaves this helper but not the test that called it, so the test body
        // would carry on with the inventory closed.
        ASSERT_TRUE(inventoryPanel->panel->activeSelf());
    }
    // A shipped world object 1.2 m straight ahead of Alice's eyes, lowered by `centre`
    // (its collider's centre above its pivot) so her aim meets it; the server's object.
    GameObject* PlaceInSight(const std::string& templateName, float centre,
                             const std::string& name) {
        // For a chest with centre 0.35 the pivot sits 0.35 m below the eyes, which brings the
        // collider's centre level with them. The 1.2 m is added along the world's z and not along
        // her view, so this works while Alice still faces +z.
        const Vector3 at = alicesOwn->look->headPosition() + Vector3{0, -centre, 1.2f};
        GameObject* object = server().Instantiate(templateName, at);
        object->SetName(name);
        // EXPECT and not ASSERT from here on: a fatal assertion returns without a value, which a
        // function returning a pointer cannot do.
        EXPECT_TRUE(session.server->Spawn(*object));
        // The net id links the two worlds: it is read from the server's object and used to wait
        // for the matching copy on client 0.
        const uint32_t id = object->GetComponent<NetworkIdentity>()->netId();
        EXPECT_NE(session.AwaitOnClient<NetworkIdentity>(0, id), nullptr);
        // Waiting until the aim has found something lets a test press the use key or read a
        // panel's target right after this call.
        EXPECT_TRUE(FramesUntil([&] { return alicesOwn->interaction->current() != nullptr; }));
        return object;
    }
    void LookAway() {
        // Both copies turn, so that server and client agree on where she looks. Yaw 180 points
        // down -z, directly away from anything PlaceInSight made.
        for (Player* p : {alice, alicesOwn})
            p->transform().SetRotation(math::Euler(0, 180, 0));
        Frames(2);
    }
    // The drags use the slot's lastCenter as the pointer position, so the inventory has to be open
    // and drawn for a frame or more before a test reads it.
    UIInventorySlot& invSlot(int i) { return inventoryPanel->slots[static_cast<size_t>(i)]; }
    UICraftingIngredientSlot& ingredient(int i) {
        return craftingPanel->ingredientSlots[static_cast<size_t>(i)];
    }
    // The component on the client's own player, not the server's. Choices and waiting state read
    // here are what the panel sees, and writing them needs no round trip.
    PlayerCrafting& ownCrafting() { return *alicesOwn->crafting; }
    // Drags with the pointer, then lets the command reach the server and come back.
    void DragSlot(const Vector2& from, const Vector2& to) {
        ui->Drag(from, to);
        Frames(10);
    }
};

}  // namespace

TEST_F(MakingPanels, DraggedIngredientsShowTheirRecipeAndACraftSucceeds) {
    Put(0, Stack("Wood", 3));
    Put(1, Stack("Stone", 2));
    OpenInventory();
    ASSERT_TRUE(craftingPanel->panel->activeSelf()) << "open with the inventory";
    ASSERT_EQ(craftingPanel->ingredientSlots.size(), 6u);
    EXPECT_FALSE(craftingPanel->craftButton.interactable) << "nothing chosen";
    EXPECT_EQ(craftingPanel->craftButton.label, "Craft");

    DragSlot(invSlot(0).lastCenter, ingredient(2).lastCenter);
    DragSlot(invSlot(1).lastCenter, ingredient(0).lastCenter);
    DragSlot(invSlot(1).lastCenter, ingredient(5).lastCenter);  // already chosen: nothing
    // The position is the ingredient slot, the value the inventory index, and -1 means empty. Wood
    // from inventory slot 0 went to ingredient 2 and stone from slot 1 to ingredient 0. The third
    // drag offered index 1 again, so ingredient 5 stays at -1.
    EXPECT_EQ(ownCrafting().indices, (std::vector<int32_t>{1, -1, 0, -1, -1, -1}));
    EXPECT_EQ(ingredient(2).image, "Wood");
    // The amount is that of the whole stack in the inventory, not what the recipe will take, which
    // is two.
    EXPECT_EQ(ingredient(2).amountText, "3");
    EXPECT_EQ(ingredient(2).imageColor, (glm::vec4{1, 1, 1, 1}));
    EXPECT_EQ(ingredient(5).imageColor.a, 0) << "an empty choice shows nothing";
    EXPECT_EQ(craftingPanel->resultSlot.image, "Flint");
    EXPECT_TRUE(craftingPanel->resultSlot.tooltipEnabled);
    ASSERT_TRUE(craftingPanel->craftButton.interactable);

    ui->Click(craftingPanel->craftButton.lastCenter);
    // The client enters the waiting state on the click itself, before any answer from the server.
    EXPECT_EQ(ownCrafting().craftingState, CraftingState::InProgress);
    ui->Frame();  // the panel's rules run before the widgets of the frame
    EXPECT_FALSE(craftingPanel->craftButton.interactable) << "until the answer";
    // DragSlot performs the drag before its ten frames step the session, so the drop on ingredient
    // 3 is tried while the craft is still pending.
    DragSlot(ingredient(2).lastCenter, ingredient(3).lastCenter);
    EXPECT_EQ(ownCrafting().indices[2], 0) << "the choice is locked while waiting";

    ASSERT_TRUE(FramesUntil([&] { return craftingPanel->resultText == "Success!"; }));
    EXPECT_EQ(craftingPanel->resultTextColor, craftingPanel->successColor);
    // The craft took two wood and one stone: 3 - 2 = 1 and 2 - 1 = 1. The flint landed in slot 2,
    // the first free one.
    ASSERT_TRUE(AwaitContents({"Woodx1", "Stonex1", "Flintx1", "", "", "", "", "", "", ""}));
}

// The ingredient row follows the inventory: a stack used up or moved away is dropped
// from the choice on the next frame, and the recipe goes with it.
TEST_F(MakingPanels, AChosenStackThatIsUsedUpLeavesItsIngredientSlot) {
    Put(0, Stack("Wood", 2));
    Put(4, Stack("Stone", 1));
    OpenInventory();
    // The stacks lie in inventory slots 0 and 4 but go to ingredients 0 and 1, so an inventory
    // index cannot be mistaken for an ingredient position in the check below.
    DragSlot(invSlot(0).lastCenter, ingredient(0).lastCenter);
    DragSlot(invSlot(4).lastCenter, ingredient(1).lastCenter);
    ASSERT_EQ(craftingPanel->resultSlot.image, "Flint");
    Put(4, ItemSlot{});
    Frames(2);
    // Just the entry that pointed at the emptied slot 4 falls back to -1. The wood keeps its place
    // and the row is not cleared as a whole.
    EXPECT_EQ(ownCrafting().indices, (std::vector<int32_t>{0, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(craftingPanel->resultSlot.image.empty()) << "wood alone makes nothing";
    EXPECT_FALSE(craftingPanel->resultSlot.tooltipEnabled);
    EXPECT_FALSE(craftingPanel->craftButton.interactable);
    EXPECT_EQ(craftingPanel->craftButton.label, "Craft");
}

// Each case fills the inventory, sets the choice directly on the client's crafting component and
// reads the button one frame later. Dragging is left out because the subject is how the panel
// derives the label and the enabled state from the choice.
TEST_F(MakingPanels, TheCraftButtonsLabelAndStateFollowTheRecipeAndTheRoomLeft) {
    struct Case {
        const char* what;
        std::vector<ItemSlot> inventory;  // the first one is chosen
        const char* label;
        bool interactable;
    };
    const std::vector<Case> cases = {
        {"no recipe for fiber and stone", {Stack("Stone", 1), Stack("Fiber", 1)}, "Craft", false},
        {"a gamble", {Stack("Fiber", 2)}, "Try Craft", true},
        {"a gamble without room for its stone", std::vector<ItemSlot>(10, Stack("Fiber", 1)),
         "Try Craft", false},
    };
    OpenInventory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        for (size_t i = 0; i < c.inventory.size(); ++i)
            Put(static_cast<int>(i), c.inventory[i]);
        // The stacks have to reach the client before the choice is made, because an index that
        // points at an empty slot is dropped on the next frame.
        Frames(2);
        // With exactly two stacks both are chosen, giving {0, 1, -1, -1, -1, -1}. The single stack
        // and the ten stacks choose index 0 alone. In the last case all ten slots are taken, so
        // the recipe still gives its label but the button stays off.
        ownCrafting().indices = {0, c.inventory.size() == 2 ? 1 : -1, -1, -1, -1, -1};
        Frames(1);
        EXPECT_EQ(craftingPanel->craftButton.label, c.label);
        EXPECT_EQ(craftingPanel->craftButton.interactable, c.interactable);
    }
}

// The server refuses a craft whose ingredients are gone by the time it arrives and
// sends no answer; the panel leaves its waiting state by itself and can craft again.
TEST_F(MakingPanels, ARefusedCraftTimesOutAndThePanelIsUsableAgain) {
    Put(0, Stack("Wood", 2));
    Put(1, Stack("Stone", 1));
    OpenInventory();
    DragSlot(invSlot(0).lastCenter, ingredient(0).lastCenter);
    DragSlot(invSlot(1).lastCenter, ingredient(1).lastCenter);
    ASSERT_TRUE(craftingPanel->craftButton.interactable);
    // Set on the server's inventory with no step before the click. The client therefore still sees
    // a valid choice and sends the craft, which the server then finds without its stone.
    inventory().slots.Set(1, ItemSlot{});  // not yet on Alice's screen
    ui->Click(craftingPanel->craftButton.lastCenter);
    ASSERT_EQ(ownCrafting().craftingState, CraftingState::InProgress);
    // The warning shows that the command arrived and was refused. Without this wait, a command
    // that got lost would look the same from the client.
    ASSERT_TRUE(FramesUntil([&] {
        return session.serverLog().ContainsFragment(LogLevel::Warning, "CmdCraft refused for");
    }));
    EXPECT_FALSE(craftingPanel->craftButton.interactable);
    // The cap is 180 frames. The state has to return to None within them although no answer comes.
    ASSERT_TRUE(
        FramesUntil([&] { return ownCrafting().craftingState == CraftingState::None; }, 60 * 3));
    // A timeout is reported as neither success nor failure, so no text is shown.
    EXPECT_TRUE(craftingPanel->resultText.empty());
    Put(1, Stack("Stone", 1));
    // Only the stone is dragged again. The wood stayed in its slot, so its choice at ingredient 0
    // has outlived the refused craft.
    DragSlot(invSlot(1).lastCenter, ingredient(1).lastCenter);
    EXPECT_TRUE(craftingPanel->craftButton.interactable);
}

TEST_F(MakingPanels, TheStoragePanelIsOpenWhileTheAimRestsOnAChest) {
    Frames(2);
    EXPECT_FALSE(storagePanel->panel->activeSelf()) << "no chest in sight";
    GameObject* chest = PlaceInSight("Chest", 0.35f, "Chest (Panel)");
    Storage& stored = *chest->GetComponent<Storage>();
    Frames(2);
    ASSERT_TRUE(storagePanel->panel->activeSelf());
    EXPECT_FALSE(furnacePanel->panel->activeSelf());
    ASSERT_EQ(storagePanel->slots.size(), 22u);
    EXPECT_EQ(storagePanel->slots[7].dragAndDropable.tag, "StorageSlot");
    EXPECT_EQ(storagePanel->slots[7].dragAndDropable.index, 7);

    // Using the chest opens the inventory beside it.
    ui->Tap(KeyCode::F);
    Frames(2);
    ASSERT_TRUE(inventoryPanel->panel->activeSelf());

    Put(2, Stack("Wood", 6));
    DragSlot(invSlot(2).lastCenter, storagePanel->slots[4].lastCenter);
    // This compares the server's own storage, so it shows that the move took place there and not
    // just on Alice's screen.
    ASSERT_TRUE(session.StepUntil([&] { return stored.slots[4] == Stack("Wood", 6); }));
    // StepUntil advances the session without drawing the UI. The panel needs these frames before
    // its slots show the new stack.
    Frames(3);
    EXPECT_EQ(storagePanel->slots[4].image, "Wood");
    EXPECT_EQ(storagePanel->slots[4].amountText, "6");
    EXPECT_TRUE(storagePanel->slots[4].dragAndDropable.dragable);
    EXPECT_FALSE(storagePanel->slots[5].dragAndDropable.dragable);

    // The way back uses the last inventory slot. All ten slots are compared, so a stack left
    // behind or doubled would show up.
    DragSlot(storagePanel->slots[4].lastCenter, invSlot(9).lastCenter);
    ASSERT_TRUE(AwaitContents({"", "", "", "", "", "", "", "", "", "Woodx6"}));

    // LookAway runs just two frames, so the panel has to close without a delay of its own.
    LookAway();
    EXPECT_FALSE(storagePanel->panel->activeSelf()) << "looking away closes it at once";
}

TEST_F(MakingPanels, StorageIconsAreTintedByTheirDurability) {
    GameObject* chest = PlaceInSight("Chest", 0.35f, "Chest (Tint)");
    Storage& stored = *chest->GetComponent<Storage>();
    ItemSlot broken = Stack("LeatherCap", 1);
    broken.item.durability = 0;
    ItemSlot worn = Stack("LeatherCap", 1);
    // One twentieth of the maximum: a maximum of 100, for example, would give 5. That is low
    // enough for the low colour but above the zero that counts as broken.
    worn.item.durability = worn.item.maxDurability() / 20;
    stored.slots.Set(0, broken);
    stored.slots.Set(1, worn);
    stored.slots.Set(2, Stack("LeatherCap", 1));
    // Written last on purpose of the wait below: once the amount 2 shows up in slot 3 of the
    // client's copy, the three caps set before it are taken to have arrived too.
    stored.slots.Set(3, Stack("Wood", 2));
    // Target() gives the client's copy of the chest, while stored is the server's. It is set here
    // because PlaceInSight has already waited for the aim to find the chest.
    Storage* copy = storagePanel->Target();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return copy->slots[3].amount == 2; }));
    // The copy is up to date now, but the icons take their tint when the panel is next drawn.
    Frames(1);
    const glm::vec4 white{1, 1, 1, 1};
    EXPECT_EQ(storagePanel->slots[0].imageColor, storagePanel->brokenDurabilityColor);
    EXPECT_EQ(storagePanel->slots[1].imageColor, storagePanel->lowDurabilityColor);
    EXPECT_EQ(storagePanel->slots[2].imageColor, white);
    EXPECT_EQ(storagePanel->slots[3].imageColor, white) << "wood has no durability";
}

TEST_F(MakingPanels, TheFurnacePanelShowsItsSlotsAndTheBakesProgress) {
    GameObject* object = PlaceInSight("Furnace", 0.7f, "Furnace (Panel)");
    Furnace& furnace = *object->GetComponent<Furnace>();
    Frames(2);
    ASSERT_TRUE(furnacePanel->panel->activeSelf());
    EXPECT_FALSE(storagePanel->panel->activeSelf());
    EXPECT_EQ(furnacePanel->progressSlider, 0) << "not baking";
    EXPECT_EQ(furnacePanel->ingredient.dragAndDropable.tag, "FurnaceIngredientSlot");
    EXPECT_EQ(furnacePanel->fuel.dragAndDropable.tag, "FurnaceFuelSlot");
    EXPECT_EQ(furnacePanel->result.dragAndDropable.tag, "FurnaceResultSlot");

    ui->Tap(KeyCode::F);
    Frames(2);
    ASSERT_TRUE(inventoryPanel->panel->activeSelf());
    Put(0, Stack("Raw Meat", 2));
    Put(1, Stack("Wood", 2));
    DragSlot(invSlot(0).lastCenter, furnacePanel->ingredient.lastCenter);
    DragSlot(invSlot(1).lastCenter, furnacePanel->fuel.lastCenter);
    // Progress starts once both the ingredient and the fuel have reached the furnace. The loop
    // stops at the first frame with a positive value, which is why the bake is still short of 1 on
    // the next line.
    ASSERT_TRUE(FramesUntil([&] { return furnacePanel->progressSlider > 0; }));
    EXPECT_LT(furnacePanel->progressSlider, 1);
    // The expected icon is taken from the item itself, since an image name need not match the
    // item's name.
    EXPECT_EQ(furnacePanel->ingredient.image, Stack("Raw Meat", 1).item.image());
    EXPECT_EQ(furnacePanel->fuel.amountText, "2");

    // The bake needs far more frames than a drag, so the cap is raised from 200 to 420.
    ASSERT_TRUE(FramesUntil([&] { return furnacePanel->result.amountText == "1"; }, 60 * 7));
    EXPECT_EQ(furnacePanel->result.image, "Flint");
    DragSlot(furnacePanel->result.lastCenter, invSlot(5).lastCenter);
    ASSERT_TRUE(session.StepUntil([&] { return inventory().slots[5].item.name() == "Flint"; }));
    EXPECT_GE(furnace.ingredientSlot.get().amount, 0);

    LookAway();
    EXPECT_FALSE(furnacePanel->panel->activeSelf());
}

// A level change wakes the next screens before the old ones go: using a chest must still
// open the inventory of the screens that stay.
TEST_F(MakingPanels, UsingAChestOpensTheInventoryOfTheScreensThatStay) {
    World& client = session.clientWorld(0);
    // The second set is made while the first still exists, so for a moment the client has two
    // inventories, as it does during a level change.
    GameObject* next = client.InstantiateDefinition(nlohmann::json::parse(kPanels));
    ASSERT_NE(next, nullptr);
    client.Destroy(screens);
    Frames(2);
    // Looked up again because the fixture's inventoryPanel belongs to the screens just destroyed.
    UIInventory* staying = client.FindObjectOfType<UIInventory>();
    ASSERT_NE(staying, nullptr);
    PlaceInSight("Chest", 0.35f, "Chest (Screens)");
    ui->Tap(KeyCode::F);
    Frames(2);
    EXPECT_TRUE(staying->panel->activeSelf());
}
