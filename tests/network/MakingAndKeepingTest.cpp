/*
 * Checks crafting, chests and furnaces from a client's commands through to the server's state, log
 * and database. The fixture holds two views of one player: `ann` is the server's object and `mine`
 * the client's copy. A typical test sets up slots through `ann`, sends commands or drags through
 * `mine`, and steps the session until the server shows the result or logs a refusal. Refused
 * commands are recognised by their log line, so the log is cleared before a command whose refusal
 * matters. Where a drag starts from replicated slots, the test first waits for the client's copy
 * to catch up.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "items/CraftingRecipe.h"
#include "items/DefinitionFolder.h"
#include "items/FurnaceRecipe.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "items/SlotMoves.h"
#include "items/TestRecipes.h"
#include "items/TestSlots.h"
#include "level/Furnace.h"
#include "level/Storage.h"
#include "platform/engine/Random.h"
#include "platform/input/InputService.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerFurnaceUsage.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/PlayerStorageUsage.h"
#include "support/KestrowSession.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// A survivor "Ann" in the world over loopback (inventory: 5 wood, 3 fiber), with the
// test recipes.
class MakingAndKeeping : public ::testing::Test {
  protected:
    // The ground and the input service must be in place before the player enters the world. A
    // failed assert here makes GoogleTest skip the test body, so tests can use `ann` without a
    // null check.
    void SetUp() override {
        // Ground under the start, so the player stands within reach instead of falling.
        for (World* w : {session.server().world.get(), session.client(0).world.get()})
            w->InstantiateDefinition(
                {{"name", "Ground"},
                 {"components",
                  {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}, {"center", {0, -0.5, 0}}}}}});
        // The aim (what the drag messages act on) is found only where input is read.
        session.client(0).world->AddService<InputService>(*session.client(0).world);
        ASSERT_TRUE(session.StartServer());
        ASSERT_TRUE(session.Play(0, "alice", "Ann"));
        ann = session.ServerPlayer("Ann");
        ASSERT_NE(ann, nullptr);
        mine = session.client(0).localPlayer()->gameObject().GetComponent<Player>();
    }

    // Looked up in the session on each call, not kept, so the helper also serves the test that
    // restarts the server.
    World& server() { return *session.server().world; }
    LogCapture& serverLog() { return *session.server().log; }
    const auto& inventory() { return ann->inventory->slots; }
    // Writes the server's slot directly, replacing what it held and passing by the commands and
    // their checks. The client sees the change after some steps.
    void Give(int32_t index, const ItemSlot& slot) { ann->inventory->slots.Set(index, slot); }

    // A world object of the shipped template, `metres` beside the player's feet, and the
    // client's copy of it.
    GameObject* Place(const std::string& templateName, float metres, const std::string& name) {
        // The offset runs along the world's X axis, whichever way the player faces; a negative
        // value gives the other side. The name is set before Spawn because chests and furnaces are
        // told apart and restored by it.
        Vector3 at = ann->transform().position() + Vector3{metres, 0, 0};
        GameObject* object = server().Instantiate(templateName, at);
        object->SetName(name);
        EXPECT_TRUE(session.server().server().Spawn(*object));
        return object;
    }
    // A world object straight ahead of the client's eyes, 1.2 m away, lowered by `centre`
    // (its collider's centre above its pivot) so the aim meets it.
    GameObject* PlaceInSight(const std::string& templateName, float centre,
                             const std::string& name) {
        // The point lies on the line of sight, so the pivot is lowered to bring the collider's
        // centre there: with a centre of 0.35 the pivot ends 0.35 below the line.
        const Vector3 at =
            mine->look->headPosition() + mine->transform().forward() * 1.2f - Vector3{0, centre, 0};
        GameObject* object = server().Instantiate(templateName, at);
        object->SetName(name);
        EXPECT_TRUE(session.server().server().Spawn(*object));
        return object;
    }
    // The object under the client's aim.
    GameObject* Aimed() {
        // The cast gives null for a null pointer as well, so no aim and an aim at something that
        // is no Component both return null.
        auto* aimed = dynamic_cast<Component*>(mine->interaction->current());
        return aimed ? &aimed->gameObject() : nullptr;
    }
    GameObject* CopyOf(GameObject* object) {
        // The network id is the same in both worlds and links the server's object to its copy. The
        // object must be spawned already. The assignment in the wait's condition is intended: it
        // keeps the copy found, or leaves null if the wait runs out.
        const uint32_t id = object->GetComponent<NetworkIdentity>()->netId();
        NetworkIdentity* copy = nullptr;
        session.StepUntil([&] { return (copy = session.client(0).client().FindSpawned(id)); });
        return copy ? &copy->gameObject() : nullptr;
    }
    // Waits until the server has logged the refusal of `command`.
    bool Refused(const std::string& command) {
        // Searches the whole log, so an older refusal of the same command would satisfy it at
        // once. Clear the log before sending.
        return session.StepUntil([&] {
            return serverLog().ContainsFragment(LogLevel::Warning, command + " refused for Ann: ");
        });
    }
    // A command from the client the server must refuse: what it is, how it is sent, the
    // command the refusal names and the reason it logs.
    struct Refusal {
        const char* what;
        std::function<void()> send;
        const char* command;
        const char* reason;
    };
    // Sends each in turn and checks the server refused it for its reason; `after` checks
    // what every refusal must leave alone.
    void ExpectEachRefused(const std::vector<Refusal>& refusals,
                           const std::function<void()>& after = {}) {
        // An assert in here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well. The refusals run one at a time, with the log cleared between
        // them, so a reason can't come from an earlier command.
        for (const Refusal& c : refusals) {
            SCOPED_TRACE(c.what);
            serverLog().Clear();
            c.send();
            ASSERT_TRUE(Refused(c.command));
            EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Warning, c.reason));
            if (after) after();
        }
    }

    // Declared before the session, so the recipes are built first and destroyed last and outlive
    // the worlds that use them.
    TestRecipes recipes;
    KestrowSession session;
    // Both pointers are borrowed from the session's worlds; don't use them once those worlds are
    // gone.
    Player* ann = nullptr;
    Player* mine = nullptr;
};

}  // namespace

TEST_F(MakingAndKeeping, ACraftFromThePanelsChoiceTakesTheIngredientsAndAddsTheResult) {
    Give(2, DefinedSlot("Stone", 1));
    session.StepUntil([&] { return mine->inventory->slots[2].amount == 1; });
    PlayerCrafting& crafting = *mine->crafting;
    // The arguments are the inventory slot and then the ingredient slot. Slot 2 goes to place 0
    // and slot 0 to place 3; the third drag changes nothing, so place 4 stays at -1, the mark for
    // an empty place.
    crafting.OnDragAndDrop_InventorySlot_CraftingIngredientSlot(2, 0);
    crafting.OnDragAndDrop_InventorySlot_CraftingIngredientSlot(0, 3);
    crafting.OnDragAndDrop_InventorySlot_CraftingIngredientSlot(0, 4);  // already chosen
    EXPECT_EQ(crafting.indices, (std::vector<int32_t>{2, -1, -1, 0, -1, -1}));

    std::vector<ItemSlot> grid;
    // Skips the empty places, so the recipe is looked up with the stone and the wood alone,
    // wherever they lie in the panel.
    for (int32_t i : crafting.indices)
        if (i != -1) grid.push_back(mine->inventory->slots[i]);
    const CraftingRecipe* recipe = CraftingRecipe::Find(grid);
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->name(), "Knapping");
    ASSERT_TRUE(crafting.TryCraft(*recipe));
    EXPECT_EQ(crafting.craftingState, CraftingState::InProgress);
    crafting.OnDragAndClear_CraftingIngredientSlot(0);
    EXPECT_EQ(crafting.indices[0], 2) << "the choice is frozen while the craft is under way";

    ASSERT_TRUE(
        session.StepUntil([&] { return crafting.craftingState != CraftingState::InProgress; }));
    EXPECT_EQ(crafting.craftingState, CraftingState::Success);
    // Knapping turns two wood and one stone into one flint: 5 wood become 3, 1 stone becomes 0,
    // and 1 flint appears.
    EXPECT_EQ(ann->inventory->Count(Item(*ScriptableItem::dict().FindByName("Wood"))), 3);
    EXPECT_EQ(ann->inventory->Count(Item(*ScriptableItem::dict().FindByName("Stone"))), 0);
    EXPECT_EQ(ann->inventory->Count(Item(*ScriptableItem::dict().FindByName("Flint"))), 1);
}

TEST_F(MakingAndKeeping, BadCraftsAreRefusedWithALogLineTakeNothingAndThePanelRecovers) {
    Give(2, DefinedSlot("Stone", 1));
    struct Case {
        const char* what;
        std::string recipe;
        std::vector<int32_t> indices;
        const char* reason;
    };
    // The inventory has slots 0 to 9, so 10 is the first index past it. The case with seven
    // entries also names empty slots, but expects the complaint about the count, so the count has
    // to be checked first.
    const std::vector<Case> cases = {
        {"seven entries", "Knapping", {0, 1, 2, 3, 4, 5, 6}, "between 1 and 6 slots"},
        {"no entry", "Knapping", {}, "between 1 and 6 slots"},
        {"a negative index", "Knapping", {0, -1}, "slot -1 holds nothing"},
        {"an index past the inventory", "Knapping", {0, 10}, "slot 10 holds nothing"},
        {"an empty slot", "Knapping", {0, 5}, "slot 5 holds nothing"},
        {"a repeated index", "Knapping", {0, 2, 0}, "slot 0 chosen twice"},
        {"an unknown recipe", "Gold", {0, 2}, "no recipe named \"Gold\""},
    };
    const std::vector<ItemSlot> before = inventory().items();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serverLog().Clear();
        // Sent directly, because the panel has six places and ignores a slot already chosen, so it
        // could not produce some of these lists.
        mine->crafting->CmdCraft(c.recipe, c.indices);
        ASSERT_TRUE(Refused("CmdCraft"));
        EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Warning, c.reason));
        EXPECT_EQ(inventory().items(), before);
    }

    // Not enough: the stone is gone, the wood alone does not make a knife.
    Give(2, ItemSlot{});
    serverLog().Clear();
    mine->crafting->indices = {0, -1, -1, -1, -1, -1};
    // TryCraft returns true although the wood alone is not enough: the client sends the command
    // and the server decides.
    ASSERT_TRUE(mine->crafting->TryCraft(*recipes.crafting->Find("Knapping")));
    ASSERT_TRUE(Refused("CmdCraft"));
    EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Warning, "not enough Stone"));
    // No answer comes; the panel does not stay blocked.
    session.StepFor(mine->crafting->answerTimeout + 0.1);
    EXPECT_EQ(mine->crafting->craftingState, CraftingState::None);
}

TEST_F(MakingAndKeeping, AFullInventoryRefusesTheCraftBeforeTakingAnything) {
    for (int32_t i = 2; i < ann->inventory->slots.size(); ++i)
        Give(i, DefinedSlot("Raw Meat", 1));
    Give(2, DefinedSlot("Stone", 1));
    // Two wood and one stone are exactly what Knapping takes, so the craft itself would empty
    // slots 0 and 2. It is refused all the same, since room is judged on the inventory as it
    // stands before the ingredients go.
    Give(0, DefinedSlot("Wood", 2));
    const std::vector<ItemSlot> before = inventory().items();
    mine->crafting->CmdCraft("Knapping", {0, 2});
    ASSERT_TRUE(Refused("CmdCraft"));
    EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Warning, "no room for the result"));
    EXPECT_EQ(inventory().items(), before);
}

TEST_F(MakingAndKeeping, HalfTheGamblesSucceedAndEveryOneUsesItsFiber) {
    // A fixed seed gives the same sequence in each run, so the bounds on the successes below can't
    // fail by chance from one run to the next.
    server().random() = Random(1234);
    Give(1, DefinedSlot("Fiber", 200));
    int successes = 0;
    const Item stone(*ScriptableItem::dict().FindByName("Stone"));
    for (int i = 0; i < 200; ++i) {
        ann->crafting->Craft("Gamble", {1});
        // The stone is removed after each success, so the count starts at 0 for the next craft and
        // tells a success from a failure.
        if (ann->inventory->Count(stone) == 1) {
            ++successes;
            ann->inventory->Remove(stone, 1);
        }
    }
    EXPECT_EQ(inventory()[1].amount, 0) << "a failed craft takes its ingredients too";
    // With even odds, 200 tries give 100 successes on average with a standard deviation of about
    // 7, so both bounds lie some four deviations away.
    EXPECT_GT(successes, 70);
    EXPECT_LT(successes, 130);
}

TEST_F(MakingAndKeeping, ChestsTakeAndGiveItemsWithinReachOnly) {
    GameObject* chest = Place("Chest", 1, "Chest (Test)");
    Storage& storage = *chest->GetComponent<Storage>();
    ASSERT_TRUE(storage.registered());
    GameObject* copy = CopyOf(chest);
    ASSERT_NE(copy, nullptr);
    PlayerStorageUsage& use = *mine->storageUsage;

    use.OnDragAndDrop_InventorySlot_StorageSlot(*copy, 0, 4);  // 5 wood into the chest
    ASSERT_TRUE(session.StepUntil([&] { return storage.slots[4].amount == 5; }));
    EXPECT_EQ(inventory()[0].amount, 0);

    storage.slots.Set(1, DefinedSlot("Stone", 9));
    // Splitting an odd stack moves the smaller half: of 9 stone, 4 go to slot 2 and 5 stay in slot
    // 1.
    use.CmdStorageSplit(copy, 1, 2);
    ASSERT_TRUE(session.StepUntil([&] { return storage.slots[2].amount == 4; }));
    EXPECT_EQ(storage.slots[1].amount, 5);

    // Onto an inventory slot of another item: the two swap.
    ASSERT_TRUE(
        session.StepUntil([&] { return copy->GetComponent<Storage>()->slots[1].amount == 5; }));
    // Storage slot 1 and inventory slot 1 trade places, five stone for three fiber. The wait above
    // lets the client's copy show the split before the drag starts.
    use.OnDragAndDrop_StorageSlot_InventorySlot(*copy, 1, 1);
    ASSERT_TRUE(session.StepUntil([&] { return inventory()[1] == DefinedSlot("Stone", 5); }));
    EXPECT_EQ(storage.slots[1], DefinedSlot("Fiber", 3));

    const std::vector<Refusal> cases = {
        {"a storage slot past the end", [&] { use.CmdSwapStorageStorage(copy, 4, 22); },
         "CmdSwapStorageStorage", "no storage slot 22"},
        {"a negative storage slot", [&] { use.CmdStorageMerge(copy, -1, 4); }, "CmdStorageMerge",
         "no storage slot -1"},
        {"one slot onto itself", [&] { use.CmdStorageSplit(copy, 4, 4); }, "CmdStorageSplit",
         "onto itself"},
        {"an inventory slot past the end", [&] { use.CmdSwapInventoryStorage(copy, 10, 4); },
         "CmdSwapInventoryStorage", "no inventory slot 10"},
        {"no storage at all", [&] { use.CmdMergeStorageInventory(nullptr, 4, 0); },
         "CmdMergeStorageInventory", "no storage"},
    };
    // Taken after the successful moves, so one comparison at the end covers the bad arguments and
    // the refusal for distance together.
    const std::vector<ItemSlot> held = inventory().items();
    const std::vector<ItemSlot> stored = storage.slots.items();
    ASSERT_NO_FATAL_FAILURE(ExpectEachRefused(cases));
    // Moved on the server, and the command follows without waiting for the client's copy to move:
    // the server judges the distance by its own positions.
    chest->transform().SetPosition(ann->transform().position() + Vector3{10, 0, 0});
    serverLog().Clear();
    use.CmdSwapInventoryStorage(copy, 0, 4);
    ASSERT_TRUE(Refused("CmdSwapInventoryStorage"));
    EXPECT_TRUE(serverLog().ContainsFragment(LogLevel::Warning, "out of reach"));
    EXPECT_EQ(inventory().items(), held);
    EXPECT_EQ(storage.slots.items(), stored);
}

TEST_F(MakingAndKeeping, AChestWhoseNameIsTakenHasNoSlotsAndRefusesEverything) {
    Place("Chest", 1, "Chest (Twin)");
    // Placed on the player's other side at the same distance, so the twin is as near as a usable
    // chest. The first one spawned keeps the name.
    GameObject* twin = Place("Chest", -1, "Chest (Twin)");
    EXPECT_EQ(twin->GetComponent<Storage>()->slots.size(), 0);
    GameObject* copy = CopyOf(twin);
    mine->storageUsage->CmdSwapInventoryStorage(copy, 0, 0);
    ASSERT_TRUE(Refused("CmdSwapInventoryStorage"));
    EXPECT_EQ(inventory()[0], DefinedSlot("Wood", 5));
}

TEST_F(MakingAndKeeping, FurnaceCommandsFillItCancelOnSwapAndTakeOutTheResult) {
    GameObject* object = Place("Furnace", 1.5f, "Furnace (Test)");
    Furnace& furnace = *object->GetComponent<Furnace>();
    GameObject* copy = CopyOf(object);
    ASSERT_NE(copy, nullptr);
    PlayerFurnaceUsage& use = *mine->furnaceUsage;
    Give(2, DefinedSlot("Raw Meat", 4));
    session.StepUntil([&] { return mine->inventory->slots[2].amount == 4; });

    use.OnDragAndDrop_InventorySlot_FurnaceIngredientSlot(*copy, 2, 0);
    use.OnDragAndDrop_InventorySlot_FurnaceFuelSlot(*copy, 0, 0);
    ASSERT_TRUE(session.StepUntil([&] { return furnace.IsBaking(); }));
    // The stack is still whole although the bake has begun: starting one takes no fuel.
    EXPECT_EQ(furnace.fuelSlot.get(), DefinedSlot("Wood", 5));

    // The fuel swapped for fiber mid-bake: cancelled, nothing used, nothing made.
    use.OnDragAndDrop_InventorySlot_FurnaceFuelSlot(*copy, 1, 0);
    ASSERT_TRUE(
        session.StepUntil([&] { return furnace.fuelSlot.get() == DefinedSlot("Fiber", 3); }));
    EXPECT_FALSE(furnace.IsBaking());
    session.StepFor(6);
    EXPECT_EQ(furnace.ingredientSlot.get(), DefinedSlot("Raw Meat", 4));
    EXPECT_EQ(furnace.resultSlot->amount, 0);

    // Wood back in; one bake later the result goes to an empty slot, whole.
    use.OnDragAndDrop_InventorySlot_FurnaceFuelSlot(*copy, 1, 0);
    ASSERT_TRUE(session.StepUntil([&] { return furnace.resultSlot->amount == 1; }, 400));
    use.CmdMoveFurnaceResultInventory(copy, 1);  // slot 1 holds fiber now: nothing
    // A result aimed at a slot with another item just stays put, and there is nothing to wait for,
    // so a fixed time is stepped.
    session.StepFor(0.5);
    EXPECT_EQ(furnace.resultSlot->amount, 1);
    EXPECT_EQ(inventory()[1], DefinedSlot("Fiber", 3));
    use.OnDragAndDrop_FurnaceResultSlot_InventorySlot(*copy, 0, 3);
    ASSERT_TRUE(session.StepUntil([&] { return inventory()[3].amount == 1; }));
    EXPECT_EQ(inventory()[3], DefinedSlot("Flint", 1));
    EXPECT_TRUE(furnace.IsBaking()) << "taking out the result leaves the next bake running";

    object->transform().SetPosition(ann->transform().position() + Vector3{10, 0, 0});
    use.CmdSwapInventoryFurnaceFuel(copy, 0);
    ASSERT_TRUE(Refused("CmdSwapInventoryFurnaceFuel"));
    EXPECT_TRUE(furnace.IsBaking()) << "a refused command cancels nothing";
}

TEST_F(MakingAndKeeping, ThePeriodicSaveLogsEachGroupAndAChestKeepsItsItemsOverARestart) {
    Storage& chest = *Place("Chest", 1, "Level1 Chest (Cabin)")->GetComponent<Storage>();
    Furnace& furnace = *Place("Furnace", -1, "Level1 Furnace (Camp)")->GetComponent<Furnace>();
    chest.slots.Set(7, DefinedSlot("Flint", 6));
    furnace.resultSlot = DefinedSlot("Flint", 2);
    serverLog().Clear();
    session.server().manager->Save();
    session.FlushServer();
    for (const char* line : {"saved 1 player(s)", "saved 1 storage(s)", "saved 1 furnace(s)"})
        EXPECT_TRUE(serverLog().Contains(LogLevel::Info, line)) << line;
    EXPECT_FALSE(serverLog().ContainsFragment(LogLevel::Info, "structure(s)"))
        << "no structures, no line";

    // The references taken above belong to the server before the restart and are not used after
    // it. New objects are spawned under the same names, and their contents are there straight
    // after Spawn, without a step.
    ASSERT_TRUE(session.RestartServer());
    GameObject* again = server().Instantiate("Chest");
    again->SetName("Level1 Chest (Cabin)");
    ASSERT_TRUE(session.server().server().Spawn(*again));
    EXPECT_EQ(again->GetComponent<Storage>()->slots[7], DefinedSlot("Flint", 6));
    GameObject* oven = server().Instantiate("Furnace");
    oven->SetName("Level1 Furnace (Camp)");
    ASSERT_TRUE(session.server().server().Spawn(*oven));
    EXPECT_EQ(oven->GetComponent<Furnace>()->resultSlot.get(), DefinedSlot("Flint", 2));
}

// The slot framework sends its drags as messages to the local player's object; they act on
// the chest or furnace under the player's aim, which is the one its panel shows.
TEST_F(MakingAndKeeping, TheSlotFrameworksDragMessagesReachTheChestAndTheFurnaceAimedAt) {
    using Pair = std::array<int, 2>;
    GameObject* aside = Place("Chest", 1, "Chest (Aside)");
    ASSERT_NE(CopyOf(aside), nullptr);
    // The pair holds the source slot and then the target slot. The message names no chest, so the
    // receiver has to find one by the aim.
    mine->gameObject().SendMessage("OnDragAndDrop_InventorySlot_StorageSlot", Pair{0, 3});
    session.StepFor(0.5);
    EXPECT_EQ(aside->GetComponent<Storage>()->slots[3].amount, 0) << "a chest beside, not aimed at";

    GameObject* chest = PlaceInSight("Chest", 0.35f, "Chest (Messages)");
    ASSERT_TRUE(session.StepUntil([&] { return Aimed() == CopyOf(chest); }));
    // Sent ahead of the chest drag, so that the wait for the chest also gives this one time to
    // show, had it moved the fiber.
    mine->gameObject().SendMessage("OnDragAndDrop_InventorySlot_FurnaceFuelSlot", Pair{1, 0});
    mine->gameObject().SendMessage("OnDragAndDrop_InventorySlot_StorageSlot", Pair{0, 3});
    ASSERT_TRUE(session.StepUntil(
        [&] { return chest->GetComponent<Storage>()->slots[3] == DefinedSlot("Wood", 5); }));
    EXPECT_EQ(inventory()[1], DefinedSlot("Fiber", 3)) << "no furnace is aimed at";

    // The furnace goes to the same spot in front of the eyes, so the chest has to make way for the
    // aim to find it.
    session.server().server().Destroy(*chest);
    GameObject* furnace = PlaceInSight("Furnace", 0.7f, "Furnace (Messages)");
    ASSERT_TRUE(session.StepUntil([&] { return Aimed() == CopyOf(furnace); }));
    mine->gameObject().SendMessage("OnDragAndDrop_InventorySlot_FurnaceFuelSlot", Pair{1, 0});
    ASSERT_TRUE(session.StepUntil([&] {
        return furnace->GetComponent<Furnace>()->fuelSlot.get() == DefinedSlot("Fiber", 3);
    }));
    // The crafting panel is the client's own, so this message needs neither an aim nor a step.
    // Slot 4 is empty, yet it can be chosen: what it holds is not checked here.
    mine->gameObject().SendMessage("OnDragAndDrop_InventorySlot_CraftingIngredientSlot",
                                   Pair{4, 2});
    EXPECT_EQ(mine->crafting->indices[2], 4);
    mine->gameObject().SendMessage("OnDragAndClear_CraftingIngredientSlot", 2);
    EXPECT_EQ(mine->crafting->indices[2], -1);
}

// The reach of the chest and furnace commands is the interaction's: what the player can
// use is what the player can fill and empty.
TEST_F(MakingAndKeeping, TheChestAndFurnaceReachIsTheInteractionsRange) {
    GameObject* chest = Place("Chest", 1, "Chest (Reach)");
    GameObject* furnace = Place("Furnace", -1, "Furnace (Reach)");
    GameObject* chestCopy = CopyOf(chest);
    GameObject* furnaceCopy = CopyOf(furnace);
    ASSERT_TRUE(chestCopy && furnaceCopy);
    struct Case {
        float range;  // of the server's interaction
        bool reached;
    };
    // The refused case comes first because it must leave the wood and the fiber where they are for
    // the second case to move.
    for (Case c : {Case{1.0f, false}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.range);
        // Changed on the server's player alone, while the client keeps its own range, so the
        // outcome shows which side decides.
        ann->interaction->range = c.range;
        serverLog().Clear();
        mine->storageUsage->CmdSwapInventoryStorage(chestCopy, 0, 0);
        mine->furnaceUsage->CmdSwapInventoryFurnaceFuel(furnaceCopy, 1);
        if (!c.reached) {
            ASSERT_TRUE(Refused("CmdSwapInventoryStorage"));
            ASSERT_TRUE(Refused("CmdSwapInventoryFurnaceFuel"));
            EXPECT_EQ(inventory()[0], DefinedSlot("Wood", 5));
            EXPECT_EQ(inventory()[1], DefinedSlot("Fiber", 3));
            continue;
        }
        ASSERT_TRUE(session.StepUntil([&] {
            return chest->GetComponent<Storage>()->slots[0] == DefinedSlot("Wood", 5) &&
                   furnace->GetComponent<Furnace>()->fuelSlot.get() == DefinedSlot("Fiber", 3);
        }));
    }
}

TEST_F(MakingAndKeeping, FurnaceCommandsWithBadInputAreRefusedAndCancelNothing) {
    GameObject* object = Place("Furnace", 1, "Furnace (Bad Input)");
    Furnace& furnace = *object->GetComponent<Furnace>();
    GameObject* copy = CopyOf(object);
    ASSERT_NE(copy, nullptr);
    furnace.ingredientSlot = DefinedSlot("Raw Meat", 2);
    furnace.fuelSlot = DefinedSlot("Wood", 2);
    ASSERT_TRUE(session.StepUntil([&] { return furnace.IsBaking(); }));
    PlayerFurnaceUsage& use = *mine->furnaceUsage;
    const std::vector<Refusal> cases = {
        {"a negative inventory slot", [&] { use.CmdSwapInventoryFurnaceFuel(copy, -1); },
         "CmdSwapInventoryFurnaceFuel", "no inventory slot -1"},
        {"an inventory slot past the end",
         [&] { use.CmdMergeInventoryFurnaceIngredient(copy, 10); },
         "CmdMergeInventoryFurnaceIngredient", "no inventory slot 10"},
        {"no furnace at all", [&] { use.CmdMergeFurnaceFuelInventory(nullptr, 0); },
         "CmdMergeFurnaceFuelInventory", "no furnace"},
        {"a chest for a furnace",
         [&] {
             // The chest is made when the case is sent. It has a valid network copy but no Furnace
             // component, so it gets the same refusal as a null object.
             use.CmdSwapInventoryFurnaceIngredient(CopyOf(Place("Chest", 2, "Not A Furnace")), 0);
         },
         "CmdSwapInventoryFurnaceIngredient", "no furnace"},
    };
    const std::vector<ItemSlot> held = inventory().items();
    ASSERT_NO_FATAL_FAILURE(ExpectEachRefused(
        cases, [&] { EXPECT_TRUE(furnace.IsBaking()) << "a refused command cancels nothing"; }));
    EXPECT_EQ(inventory().items(), held);
    // The slots were filled on the server with two of each. They are still full at the end, so no
    // refusal took anything and no bake was completed in the meantime.
    EXPECT_EQ(furnace.ingredientSlot.get(), DefinedSlot("Raw Meat", 2));
    EXPECT_EQ(furnace.fuelSlot.get(), DefinedSlot("Wood", 2));
}

// A deliberate stop saves the players as offline; the chest they filled must be saved
// with them, or an item moved into it since the last periodic save is in neither.
TEST_F(MakingAndKeeping, TheShutdownSaveKeepsTheChestsWithThePlayers) {
    Storage& chest = *Place("Chest", 1, "Chest (Shutdown)")->GetComponent<Storage>();
    // Swap works out both new slots and changes neither, so the two results have to be written
    // back, one to the player and one to the chest.
    SlotPair moved = SlotMoves::Swap(ann->inventory->slots[0], chest.slots[0]);
    ann->inventory->slots.Set(0, moved.source);
    chest.slots.Set(0, moved.target);
    session.server().manager->SaveOnShutdown();
    // Both halves of the move are checked: no wood is left in a saved inventory, and the chest's
    // row has all five. Count returns the query's single number, here an amount.
    EXPECT_EQ(session.Count("SELECT count(*) FROM character_inventory WHERE name = 'Wood'"), 0);
    EXPECT_EQ(session.Count("SELECT amount FROM world_storages WHERE storage = 'Chest (Shutdown)'"),
              5);
}

// A client that sends a hundred refused commands in one frame, one kind at a time,
// costs the log ten short lines in that second and a count of the rest: the client's
// text in a line is a short escaped prefix, however long and whatever bytes it sent.
TEST_F(MakingAndKeeping, FloodsOfRefusedCommandsWriteAFewShortLinesASecondAndCountTheRest) {
    std::string name(16000, 'A');
    // A line break and an escape byte sit near the front, inside the part that gets logged, so the
    // expected line shows them as escaped text.
    name[3] = '\n';
    name[4] = '\x1b';
    struct Flood {
        const char* command;
        std::function<void()> send;
        std::string line;  // what each line says
    };
    const std::vector<Flood> floods = {
        {"CmdCraft", [&] { mine->crafting->CmdCraft(name, {0}); },
         "no recipe named \"AAA\\x0a\\x1bAAAAAAAAAAAAAAAAAAAAAAAAAAA\"... (16000 bytes)"},
        {"CmdStorageSplit", [&] { mine->storageUsage->CmdStorageSplit(nullptr, 0, 1); },
         "no storage"},
        {"CmdSwapInventoryFurnaceFuel",
         [&] { mine->furnaceUsage->CmdSwapInventoryFurnaceFuel(nullptr, 0); }, "no furnace"},
        {"CmdUseItem", [&] { mine->inventory->CmdUseItem(1000); }, "slot index 1000"},
    };
    const std::string peer = ann->connectionToClient()->ToString();
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.command);
        // More than a second passes first, so lines from the flood before don't count against this
        // one's ten.
        session.StepFor(1.1);
        serverLog().Clear();
        for (int i = 0; i < 100; ++i)
            flood.send();
        // Short enough to stay within the same second, so the log holds the ten lines and not yet
        // the count of those dropped.
        session.StepFor(0.2);
        const std::vector<std::string> lines = serverLog().Texts(LogLevel::Warning);
        EXPECT_EQ(lines.size(), 10u);
        for (const std::string& line : lines) {
            EXPECT_NE(line.find(std::string(flood.command) + " refused"), std::string::npos)
                << line;
            EXPECT_NE(line.find(flood.line), std::string::npos) << line;
            EXPECT_LT(line.size(), 200u) << line;
            EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
        }
        session.StepFor(1.1);
        // One more refusal after the second is over brings out the count: of 100 commands 10 were
        // logged, which leaves 90.
        flood.send();
        session.StepFor(0.2);
        EXPECT_TRUE(serverLog().Contains(LogLevel::Warning, peer + ": 90 log line(s) dropped"));
    }
}
