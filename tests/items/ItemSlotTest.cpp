/*
 * Checks how a stack grows and shrinks. Both amount methods return how much was really moved, and
 * the tests hold that result against the amount left in the slot, so a wrong return value and a
 * wrong stored amount are both caught. The numbers follow from the fixture's one definition,
 * Stone, which stacks to 10.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DefinitionFolder.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItem.h"

using namespace kestrow;

namespace {

class ItemSlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.Resource("Stone.json", R"("maxStack": 10, "maxDurability": 0)");
        // A fatal failure here keeps the test body from running, so Stones does not dereference a
        // lookup that found nothing.
        ASSERT_TRUE(folder.registry().built());
    }
    ItemSlot Stones(int32_t amount) {
        return {Item(*folder.registry().FindByName("Stone")), amount};
    }

    DefinitionFolder folder;
};

}  // namespace

TEST_F(ItemSlotTest, IncreaseAmountStopsAtMaxStack) {
    struct Case {
        int32_t amount;
        int32_t increaseBy;
        int32_t added;
    };
    // With 8 in the slot there is room for 10 - 8 = 2, so asking for 5 adds 2. The int32 maximum
    // is there because adding it to 3 before comparing would overflow.
    const Case cases[] = {
        {8, 5, 2},
        {8, 2, 2},
        {8, 1, 1},
        {0, 10, 10},
        {0, 11, 10},
        {10, 1, 0},
        {8, 0, 0},
        {8, -3, 0},
        {3, std::numeric_limits<int32_t>::max(), 7},
        {3, std::numeric_limits<int32_t>::min(), 0},
        // Stored before maxStack was lowered: nothing fits, nothing is taken away.
        {15, 5, 0},
        {15, -5, 0},
    };
    for (const Case& c : cases) {
        ItemSlot slot = Stones(c.amount);
        EXPECT_EQ(slot.IncreaseAmount(c.increaseBy), c.added) << c.amount << " + " << c.increaseBy;
        EXPECT_EQ(slot.amount, c.amount + c.added) << c.amount << " + " << c.increaseBy;
    }
}

TEST_F(ItemSlotTest, DecreaseAmountStopsAtEmpty) {
    struct Case {
        int32_t amount;
        int32_t reduceBy;
        int32_t removed;
    };
    const Case cases[] = {
        {4, 10, 4}, {4, 4, 4}, {4, 1, 1}, {4, 0, 0}, {4, -2, 0}, {0, 3, 0}, {15, 12, 12},
    };
    for (const Case& c : cases) {
        ItemSlot slot = Stones(c.amount);
        EXPECT_EQ(slot.DecreaseAmount(c.reduceBy), c.removed) << c.amount << " - " << c.reduceBy;
        EXPECT_EQ(slot.amount, c.amount - c.removed) << c.amount << " - " << c.reduceBy;
    }
}

TEST_F(ItemSlotTest, EmptyingASlotLeavesItsItemFieldsInPlace) {
    ItemSlot slot = Stones(4);
    slot.item.ammo = 3;
    // Copied before the decrease, so the comparison covers the ammo set above as well as the hash.
    const Item before = slot.item;
    EXPECT_EQ(slot.DecreaseAmount(10), 4);
    EXPECT_EQ(slot.amount, 0);
    EXPECT_EQ(slot.item, before);
}
