/*
 * Tests the inventory rules and slot moves as plain functions on slot values, with no world,
 * component or network involved. The rules for adding, removing and counting work on a slot vector
 * that the test then inspects. The move rules take a source and a target slot and return the
 * resulting pair, or nothing when the move is refused. Two items cover the main distinction: one
 * that stacks and one that carries durability.
 */
#include <gtest/gtest.h>

#include "items/DefinitionFolder.h"
#include "items/InventoryRules.h"
#include "items/ScriptableItem.h"
#include "items/SlotMoves.h"
#include "platform/engine/LogCapture.h"

using namespace kestrow;

namespace {

// Stone stacks to 10; the axe has durability and does not stack.
struct Inventory : ::testing::Test {
    DefinitionFolder folder;
    Logger log{"inventory"};
    Item stone, axe;

    void SetUp() override {
        folder.Resource("Stone.json", R"("maxStack": 10, "maxDurability": 0)")
            .Resource("Axe.json", R"("maxStack": 1, "maxDurability": 100)");
        // The registry is built on this first call, so both definition files have to be written
        // before it.
        auto& registry = folder.registry();
        stone = Item(*registry.FindByName("Stone"));
        axe = Item(*registry.FindByName("Axe"));
    }
    static ItemSlot Empty() { return {}; }
    ItemSlot Stones(int n) const { return {stone, n}; }
};

}  // namespace

TEST_F(Inventory, AddTopsUpExistingStacksBeforeEmptySlots) {
    ItemSlotVector slots({Empty(), Stones(5), Empty()});
    // The stack of 5 has room for 5 of the 7. The other 2 start a new stack in the first empty
    // slot, although that slot comes earlier.
    EXPECT_TRUE(InventoryRules::Add(slots, stone, 7, log));
    EXPECT_EQ(slots.values(), (std::vector<ItemSlot>{Stones(2), Stones(10), Empty()}));
}

TEST_F(Inventory, CanAddCountsFreeRoomOfMatchingAndEmptySlots) {
    ItemSlotVector slots({Empty(), Stones(5), Empty()});
    // An empty slot offers a full stack of room and a matching slot what is left of its own: 10 +
    // 5 + 10 = 25.
    EXPECT_TRUE(InventoryRules::CanAdd(slots, stone, 25));
    EXPECT_FALSE(InventoryRules::CanAdd(slots, stone, 26));
    EXPECT_TRUE(InventoryRules::CanAdd(slots, stone, 0));
    EXPECT_FALSE(InventoryRules::CanAdd(ItemSlotVector{}, stone, 0)) << "no slots, no room";
}

TEST_F(Inventory, AddBeyondCapacityChangesNothing) {
    ItemSlotVector slots({Stones(9), Empty()});
    auto before = slots.values();
    // The room is 1 + 10 = 11, so 12 is refused before any slot changes and the 9 is not topped up
    // first.
    EXPECT_FALSE(InventoryRules::Add(slots, stone, 12, log));
    EXPECT_EQ(slots.values(), before);
    // Adding 0 succeeds and leaves the slots as they are.
    EXPECT_TRUE(InventoryRules::Add(slots, stone, 0, log));
    EXPECT_EQ(slots.values(), before);
}

TEST_F(Inventory, WornAndNewItemsNeitherStackNorCountTogether) {
    // Durability takes part in item equality, so this axe and the new one count as different
    // items, one of each. The second worn axe needs the empty slot in any case, since axes stack
    // to 1.
    Item worn = axe;
    worn.durability = 40;
    ItemSlotVector slots({ItemSlot{axe, 1}, ItemSlot{worn, 1}, Empty()});
    EXPECT_EQ(InventoryRules::Count(slots, axe), 1);
    EXPECT_EQ(InventoryRules::Count(slots, worn), 1);
    EXPECT_TRUE(InventoryRules::Add(slots, worn, 1, log));
    EXPECT_EQ(slots[2], (ItemSlot{worn, 1}));
    EXPECT_EQ(InventoryRules::SlotsFree(slots), 0);
    EXPECT_EQ(InventoryRules::SlotsOccupied(slots), 3);
}

TEST_F(Inventory, RemovingMoreThanHeldTakesAllAndReportsFailure) {
    ItemSlotVector slots({Stones(5), Stones(3)});
    // The 8 held are taken even though 12 were asked for, and nothing is put back on failure. A
    // caller that wants all or nothing has to check Count first.
    EXPECT_FALSE(InventoryRules::Remove(slots, stone, 12));
    EXPECT_EQ(slots[0].amount, 0);
    EXPECT_EQ(slots[1].amount, 0);
    EXPECT_EQ(slots[0].item, stone) << "an emptied slot keeps its item fields";
}

TEST_F(Inventory, RemoveZeroSucceedsOnlyWhenTheItemIsHeld) {
    ItemSlotVector holding({Empty(), Stones(1)});
    ItemSlotVector without({Empty()});
    EXPECT_TRUE(InventoryRules::Remove(holding, stone, 0));
    EXPECT_FALSE(InventoryRules::Remove(without, stone, 0));
    EXPECT_TRUE(InventoryRules::Remove(holding, stone, 1));
    EXPECT_EQ(holding[1].amount, 0);
}

TEST_F(Inventory, ItemIndexByNameSkipsEmptySlots) {
    // Slot 0 still carries Stone in its item fields but has amount 0, so the search passes over it
    // and finds slot 1.
    ItemSlotVector slots({ItemSlot{stone, 0}, Stones(2)});
    EXPECT_EQ(InventoryRules::GetItemIndexByName(slots, "Stone"), 1);
    EXPECT_EQ(InventoryRules::GetItemIndexByName(slots, "stone"), -1) << "names are case-sensitive";
}

TEST_F(Inventory, SlotMoveRules) {
    struct Case {
        const char* name;
        ItemSlot source, target;
        std::optional<SlotPair> (*rule)(const ItemSlot&, const ItemSlot&);
        std::optional<std::pair<int, int>> amounts;  // after, or nothing when refused
    };
    // Split leaves the larger half in the source, so 5 becomes 3 and 2, and it needs at least 2
    // items and an empty target. Merge moves as much as the target has room for: 8 onto 4 moves 6,
    // leaving 2 and 10. It refuses an empty target and a different item.
    const Case cases[] = {
        {"split odd", Stones(5), Empty(), &SlotMoves::Split, std::pair{3, 2}},
        {"split even", Stones(4), Empty(), &SlotMoves::Split, std::pair{2, 2}},
        {"split one", Stones(1), Empty(), &SlotMoves::Split, std::nullopt},
        {"split onto a stack", Stones(4), Stones(1), &SlotMoves::Split, std::nullopt},
        {"merge all", Stones(3), Stones(4), &SlotMoves::Merge, std::pair{0, 7}},
        {"merge to the limit", Stones(8), Stones(4), &SlotMoves::Merge, std::pair{2, 10}},
        {"merge into empty", Stones(3), Empty(), &SlotMoves::Merge, std::nullopt},
        {"merge other items", Stones(3), ItemSlot{axe, 1}, &SlotMoves::Merge, std::nullopt},
    };
    for (const Case& c : cases) {
        auto result = c.rule(c.source, c.target);
        // Asserted first, so that past the check below both optionals hold a value and can be
        // read.
        ASSERT_EQ(result.has_value(), c.amounts.has_value()) << c.name;
        if (!result) continue;
        EXPECT_EQ(result->source.amount, c.amounts->first) << c.name;
        EXPECT_EQ(result->target.amount, c.amounts->second) << c.name;
        EXPECT_EQ(result->target.item, stone) << c.name;
    }
    // Swap returns a plain pair, not an optional, so it has no way to refuse, even for different
    // items.
    SlotPair swapped = SlotMoves::Swap(Stones(2), ItemSlot{axe, 1});
    EXPECT_EQ(swapped.source, (ItemSlot{axe, 1}));
    EXPECT_EQ(swapped.target, Stones(2));
}
