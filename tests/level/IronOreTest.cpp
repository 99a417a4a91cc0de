// Ingots are makeable in play: something in the levels yields the furnace's ore. The
// shipped rock's drop table, its pick-ups and the shipped furnace recipes together.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "items/FurnaceRecipe.h"
#include "items/Item.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "level/ItemDrop.h"
#include "vitals/DropRandomItemsOnDeath.h"
#include "vitals/VitalsSession.h"

using namespace kestrow;
using kestrow::testing::VitalsSession;

// The rock's drop table is walked first: each entry is instantiated as a pick-up and the name of
// its item collected. Then every collected name is tried as ingredient with two fuels, so a
// renamed item or a broken template reference fails here as well as a missing recipe.
TEST(IronOre, AFelledRockMayDropTheOreTheFurnaceSmeltsIntoIngots) {
    VitalsSession session;
    World& world = session.serverWorld();
    GameObject* rock = world.Instantiate("Rock", {4, 0, 0});
    ASSERT_NE(rock, nullptr);
    auto* drops = rock->GetComponent<DropRandomItemsOnDeath>();
    ASSERT_NE(drops, nullptr);
    std::set<std::string> dropped;  // item names
    for (const ItemDropChance& chance : drops->dropChances) {
        SCOPED_TRACE(chance.drop);
        GameObject* pickup = world.Instantiate(chance.drop, {0, 0, 0});
        ASSERT_NE(pickup, nullptr) << "every drop is a shipped pick-up";
        auto* drop = pickup->GetComponent<ItemDrop>();
        ASSERT_TRUE(drop && drop->itemData) << "and names an item that exists";
        // An entry with probability 0 must still name a valid pick-up, but its item does not
        // count, since no player could ever get it from a rock.
        if (chance.probability > 0) dropped.insert(drop->itemData->name());
    }
    EXPECT_TRUE(dropped.count("Iron Ore"));
    bool smelted = false;
    for (const std::string& ore : dropped)
        for (const char* fuel : {"Wood", "Charcoal"}) {
            const ScriptableItem* ingredient = ScriptableItem::dict().FindByName(ore);
            const ScriptableItem* burning = ScriptableItem::dict().FindByName(fuel);
            ASSERT_TRUE(ingredient && burning);
            const FurnaceRecipe* recipe =
                FurnaceRecipe::Find(ItemSlot{Item(*ingredient), 1}, ItemSlot{Item(*burning), 1});
            // One matching pair is enough. Rocks may drop things that no furnace takes, so a null
            // recipe or result counts as no match, not as a failure.
            smelted |= recipe && recipe->result && recipe->result->name() == "Iron Ingot";
        }
    EXPECT_TRUE(smelted) << "a rock's drop bakes into an Iron Ingot";
}
