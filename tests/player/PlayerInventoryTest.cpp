// The player inventory over real loopback sockets: Alice's client sends the
// commands (or drags slots), the server applies them to its own copy.
#include <gtest/gtest.h>

#include <array>

#include "InventorySession.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "player/PlayerRespawning.h"
#include "player/kinds/EquipmentItem.h"
#include "player/kinds/UsableItem.h"
#include "vitals/Combat.h"
#include "vitals/Nutrition.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using Names = std::vector<std::string>;

}  // namespace

// A food's gain is cut at the vital's limit, and one use takes one from the stack. The Bandage and
// the Berries are used with no wait between them, so the Bandage's cooldown must not hold up the
// Berries.
TEST_F(InventorySession, AFoodItemTakesItsVitalsUpToTheLimitAndOneFromTheStack) {
    Clear();
    const int32_t max = alice->health->max();
    alice->health->SetCurrent(max - 10);
    // The only Bandage is eaten, so the amount falls to 0 and the slot reads as empty text, while
    // its item fields remain and can still be compared below.
    Put(2, Stack("Bandage", 1));
    Put(3, Stack("Berries", 2));
    ownInventory().CmdUseItem(2);
    ASSERT_TRUE(AwaitContents({"", "", "", "Berriesx2", "", "", "", "", "", ""}));
    EXPECT_EQ(alice->health->current(), max) << "+25 at 10 below the top stops at the top";
    EXPECT_EQ(inventory().slots[2].item, Stack("Bandage", 1).item) << "the fields stay";

    const int32_t nutrition = alice->nutrition->current();
    // Lowered by 30 so that the gain of 20 fits under the limit in full: start - 30 + 20 = start -
    // 20.
    alice->nutrition->SetCurrent(nutrition - 30);
    ownInventory().CmdUseItem(3);
    ASSERT_TRUE(AwaitContents({"", "", "", "Berriesx1", "", "", "", "", "", ""}));
    EXPECT_EQ(alice->nutrition->current(), nutrition - 20);
}

TEST_F(InventorySession, FoodsOfOneCooldownCategoryShareItsCooldown) {
    Clear();
    Put(0, Stack("Berries", 3));
    Put(1, Stack("CookedMeat", 2));
    ownInventory().CmdUseItem(0);
    ASSERT_TRUE(AwaitContents({"Berriesx2", "CookedMeatx2", "", "", "", "", "", "", "", ""}));
    // The meat itself has not been eaten yet. It reports Cooldown only because the Berries have
    // started the cooldown of the category.
    EXPECT_EQ(dynamic_cast<const UsableItem&>(inventory().slots[1].item.data())
                  .CanUseInventory(*alice, 1),
              Usability::Cooldown);
    ownInventory().CmdUseItem(1);
    ownInventory().CmdUseItem(0);
    // Gives both commands time to reach the server, so that unchanged contents mean a refusal and
    // not a late delivery.
    Settle();
    EXPECT_EQ(Contents(inventory().slots),
              (Names{"Berriesx2", "CookedMeatx2", "", "", "", "", "", "", "", ""}))
        << "eating anything of the category waits for the shared cooldown";

    // One second is enough for the shared cooldown to run out, after which the meat goes from 2 to
    // 1.
    session.StepFor(1.0);
    ownInventory().CmdUseItem(1);
    EXPECT_TRUE(AwaitContents({"Berriesx2", "CookedMeatx1", "", "", "", "", "", "", "", ""}));
}

TEST_F(InventorySession, AWornItemGoesToTheFirstSlotOfItsCategoryWhateverIsWornThere) {
    // Two feet slots (think of two ring fingers), the first one taken.
    for (Player* copy : {alice, alicesOwn})
        copy->equipment->slotInfo = {{"Head", "", {nullptr, 0}},
                                     {"Feet", "", {nullptr, 0}},
                                     {"Feet", "", {nullptr, 0}},
                                     {"", "", {nullptr, 0}}};
    alice->equipment->slots.Set(1, Stack("FurBoots", 1));
    // Left empty on purpose: a search that preferred free slots would pick slot 2, while the
    // expected one takes slot 1 and swaps out what is worn there.
    alice->equipment->slots.Set(2, ItemSlot{});
    ItemSlot worn = Stack("FurBoots", 1);
    worn.item.durability = 7;  // told apart from the new pair
    alice->equipment->slots.Set(1, worn);
    Clear();
    Put(4, Stack("FurBoots", 1));
    ownInventory().CmdUseItem(4);
    // The pair with durability 7 landing in inventory slot 4 shows a swap: the old item takes the
    // place of the new one and is not lost.
    ASSERT_TRUE(session.StepUntil([&] { return inventory().slots[4] == worn; }));
    EXPECT_EQ(alice->equipment->slots[1], Stack("FurBoots", 1));
    EXPECT_EQ(alice->equipment->slots[2].amount, 0) << "the empty second slot is not chosen";

    const auto& boots = dynamic_cast<const EquipmentItem&>(worn.item.data());
    EXPECT_EQ(boots.CanUseHotbar(*alice, 0, {}), Usability::Never);
    // Changed on the server's copy alone, because the calls below run on it directly. With no
    // matching slot the search gives -1, and the item then counts as never usable from the
    // inventory.
    alice->equipment->slotInfo = {{"Fur", "", {nullptr, 0}}, {"", "", {nullptr, 0}}};
    EXPECT_EQ(boots.FindEquipableSlotFor(*alice->equipment, 4), -1)
        << "a category found further inside the item's does not match, an empty one never";
    EXPECT_EQ(boots.CanUseInventory(*alice, 4), Usability::Never);
}

TEST_F(InventorySession, AWornOutUsableItemIsNotUsed) {
    Clear();
    ItemSlot broken = Stack("LeatherCap", 1);
    broken.item.durability = 0;
    Put(0, broken);
    // Kept for comparison: a swap would put the broken cap into equipment slot 0 and the worn one
    // into inventory slot 0.
    const ItemSlot head = alice->equipment->slots[0];
    ownInventory().CmdUseItem(0);
    Settle();
    EXPECT_EQ(inventory().slots[0], broken);
    EXPECT_EQ(alice->equipment->slots[0], head);
}

TEST_F(InventorySession, ARespawnRefillsTheDefaultsAndEmptiesTheRest) {
    Put(5, Stack("Berries", 2));
    // The event is raised directly, without a death before it. Slots 0 and 1 must hold exactly the
    // default amounts, not the defaults added to what was there, and the Berries in slot 5 must
    // go.
    alice->respawning->onRespawn.Invoke();
    EXPECT_EQ(Contents(inventory().slots),
              (Names{"Woodx5", "Fiberx3", "", "", "", "", "", "", "", ""}));
    // Compares the whole slot, because the text form shows any slot of amount 0 as empty even when
    // item fields remain in it.
    EXPECT_EQ(inventory().slots[5], ItemSlot{}) << "fully empty, fields included";
}

TEST_F(InventorySession, ReceivedDamageWearsEveryHeldItemDownToZero) {
    Clear();
    Put(0, Stack("LeatherCap", 1));
    Put(1, Stack("Wood", 3));
    alice->combat->onServerReceivedDamage.Invoke(nullptr, 30);
    EXPECT_EQ(inventory().slots[0].item.durability, 400 - 30);
    EXPECT_EQ(inventory().slots[1].item.durability, 0) << "no durability, nothing to wear";
    // After the first hit 370 is left, so 1000 more would go far below zero. The wear has to stop
    // at 0.
    alice->combat->onServerReceivedDamage.Invoke(nullptr, 1000);
    EXPECT_EQ(inventory().slots[0].item.durability, 0);
}

TEST_F(InventorySession, DraggingInsideTheInventoryMergesSplitsOrSwaps) {
    struct Case {
        const char* what;
        ItemSlot source, target;
        bool shift;
        Names expected;  // slots 0 and 4
    };
    // Seven split into 4 that stay and 3 that move. Merging 7 into 25 makes 32, so the target
    // fills to the stack limit of 30 and 2 stay behind. Equal items are merged before shift is
    // considered, and shift blocks the swap of unequal ones.
    const std::vector<Case> cases = {
        {"shift onto an empty slot splits, the larger half stays",
         Stack("Berries", 7),
         {},
         true,
         {"Berriesx4", "Berriesx3"}},
        {"shift onto another item changes nothing",
         Stack("Berries", 7),
         Stack("Wood", 2),
         true,
         {"Berriesx7", "Woodx2"}},
        {"equal items merge even with shift",
         Stack("Berries", 7),
         Stack("Berries", 25),
         true,
         {"Berriesx2", "Berriesx30"}},
        {"otherwise the slots swap",
         Stack("Berries", 7),
         Stack("Wood", 2),
         false,
         {"Woodx2", "Berriesx7"}},
    };
    for (const Case& c : cases) {
        Clear();
        Put(0, c.source);
        Put(4, c.target);
        if (c.shift) aliceInput->PressKey(KeyCode::LeftShift);
        session.Step();  // the key is held from the next frame on
        // Sent to the client's copy as source slot and target slot, so the choice between merge,
        // split and swap is made there from the held key and then goes to the server as a command.
        alicesOwn->gameObject().SendMessage("OnDragAndDrop_InventorySlot_InventorySlot",
                                            std::array<int, 2>{0, 4});
        Settle();
        // Released and stepped so that the next case does not start with shift still held.
        aliceInput->ReleaseKey(KeyCode::LeftShift);
        session.Step();
        const Names got = Contents(inventory().slots);
        EXPECT_EQ((Names{got[0], got[4]}), c.expected) << c.what;
    }
}

TEST_F(InventorySession, BadSlotIndicesAreRefusedWithALogLineAndChangeNothing) {
    Clear();
    Put(0, Stack("Berries", 5));
    Put(9, Stack("Wood", 3));
    const Names before = Contents(inventory().slots);
    struct Case {
        const char* command;
        std::function<void(PlayerInventory&)> send;
    };
    // The inventory has ten slots, so 0 to 9 are valid. The two-index commands pair one good index
    // with one bad one, on either side, so checking just the first or just the second is not
    // enough.
    const std::vector<Case> cases = {
        {"CmdSwapInventoryInventory",
         [](PlayerInventory& i) { i.CmdSwapInventoryInventory(0, 10); }},
        {"CmdInventorySplit", [](PlayerInventory& i) { i.CmdInventorySplit(-1, 3); }},
        {"CmdInventoryMerge", [](PlayerInventory& i) { i.CmdInventoryMerge(9, INT32_MIN); }},
        {"CmdUseItem", [](PlayerInventory& i) { i.CmdUseItem(-1); }},
        {"CmdDropItem", [](PlayerInventory& i) { i.CmdDropItem(10); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a line left by an earlier command cannot satisfy the check.
        session.serverLog().Clear();
        c.send(ownInventory());
        Settle();
        EXPECT_TRUE(session.serverLog().ContainsFragment(
            LogLevel::Warning, std::string(c.command) + " refused for: Alice"))
            << c.command;
        EXPECT_EQ(Contents(inventory().slots), before) << c.command;
    }
    EXPECT_TRUE(PickupObjects(server()).empty()) << "nothing dropped, nothing duplicated";

    // Bob's inventory is not Alice's to command: the networking layer refuses it.
    Player* bobSeenByAlice = session.OnClient<Player>(0, bob->netId());
    ASSERT_NE(bobSeenByAlice, nullptr);
    const Names bobs = Contents(bob->inventory->slots);
    session.serverLog().Clear();
    // Slot 0 is a valid index here, so the refusal rests on the sender: Alice's client calls a
    // command on an object that belongs to Bob's connection.
    bobSeenByAlice->inventory->CmdDropItem(0);
    Settle();
    EXPECT_EQ(Contents(bob->inventory->slots), bobs);
    EXPECT_TRUE(PickupObjects(server()).empty());
}

TEST_F(InventorySession, ADeadPlayersCommandsAreIgnored) {
    Clear();
    alice->health->SetCurrent(0);
    // Had the drop run, slot 1 would be empty; had the split run, slots 1 and 2 would hold one
    // Wood each.
    Put(1, Stack("Wood", 2));
    ownInventory().CmdDropItem(1);
    ownInventory().CmdInventorySplit(1, 2);
    Settle();
    EXPECT_EQ(Contents(inventory().slots), (Names{"", "Woodx2", "", "", "", "", "", "", "", ""}));
}

TEST_F(InventorySession, AFloodOfBadIndicesWritesAFewLinesAndCountsTheRest) {
    // Lets the time window of earlier log lines pass, so the flood starts with its full allowance.
    session.StepFor(1.1);
    session.serverLog().Clear();
    for (int i = 0; i < 40; ++i)
        ownInventory().CmdUseItem(100 + i);
    Settle();
    // Of the 40 refusals 10 are written and the other 30 only counted.
    EXPECT_EQ(session.serverLog().Count(LogLevel::Warning), 10u);
    session.StepFor(1.1);
    // One more bad command after the window has passed, sent before looking for the line that
    // reports the dropped count.
    ownInventory().CmdUseItem(-5);
    Settle();
    // The cap is the connection's, shared by every command of its player.
    EXPECT_TRUE(session.serverLog().ContainsFragment(
        LogLevel::Warning, alice->connectionToClient()->ToString() + ": 30 log line(s) dropped"));
}
