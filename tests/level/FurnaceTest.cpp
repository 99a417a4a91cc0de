/*
 * Runs a furnace in a stepped server world and checks when it bakes, what a bake uses up and what
 * keeps it idle. The tests fill the slots, let simulated time pass and read the slots and the
 * baking state back. A finished bake turns one ingredient and one fuel into a result, while a
 * cancelled one uses nothing. An idle furnace whose bake was impossible tries again when its
 * ingredient or fuel changes. The last test covers the register, where a name belongs to one
 * furnace at a time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/Extensions.h"
#include "items/DefinitionFolder.h"
#include "items/FurnaceRecipe.h"
#include "items/Item.h"
#include "items/TestSlots.h"
#include "level/Furnace.h"
#include "platform/net/NetworkTime.h"
#include "vitals/VitalsSession.h"

using namespace kestrow;
using kestrow::testing::kExactFrame;
using kestrow::testing::VitalsSession;

namespace {

// A running server with one furnace and the recipe Ore + Coal -> Ingot in 5 seconds.
class Furnaces : public ::testing::Test {
  protected:
    Furnaces() {
        items.Resource("Ore.json", R"("maxStack": 10, "maxDurability": 0)")
            .Resource("Coal.json", R"("maxStack": 10, "maxDurability": 0)")
            .Resource("Ingot.json", R"("maxStack": 3, "maxDurability": 0)")
            .Resource("Stone.json", R"("maxStack": 10, "maxDurability": 0)");
        items.registry();
        recipes.Write("Ingot.json", R"({"kind": "FurnaceRecipe", "result": "Ingot",
            "ingredient": "Ore", "fuel": "Coal", "bakingTime": 5})");
        registry = std::make_unique<RecipeRegistry<FurnaceRecipe>>(recipes.path());
        // Has to be in force before the furnace is stepped, as the furnace finds its recipe
        // through it.
        scope.emplace(*registry);
        GameObject* object =
            session.Spawn({{"name", "Oven"},
                           {"components", {{{"type", "NetworkIdentity"}}, {{"type", "Furnace"}}}}});
        furnace = object->GetComponent<Furnace>();
    }

    void Fill(int32_t ore, int32_t coal, ItemSlot result = {}) {
        furnace->ingredientSlot = NamedSlot("Ore", ore);
        furnace->fuelSlot = NamedSlot("Coal", coal);
        furnace->resultSlot = result;
    }
    void Run(double seconds) {
        // The 1e-9 absorbs rounding in the summed t, which could otherwise add a frame.
        // Run(kExactFrame) is thus exactly one step.
        for (double t = 0; t < seconds - 1e-9; t += kExactFrame)
            session.Step(kExactFrame);
    }
    double now() { return NetworkTime::Now(session.serverWorld()); }

    // The session is declared after the recipe scope and so is destroyed first, while the recipes
    // its furnace may point to still exist.
    DefinitionFolder items;
    DefinitionFolder recipes;
    std::unique_ptr<RecipeRegistry<FurnaceRecipe>> registry;
    std::optional<RecipeRegistry<FurnaceRecipe>::Scope> scope;
    VitalsSession session;
    Furnace* furnace = nullptr;
};

}  // namespace

TEST_F(Furnaces, BakesTwiceInTenSecondsThenStopsWhenTheFuelIsGone) {
    // Fuel is the limit: 3 ore and 2 coal allow two bakes and leave 1 ore, no coal and 2 ingots.
    Fill(3, 2);
    Run(kExactFrame);
    ASSERT_TRUE(furnace->IsBaking());
    EXPECT_EQ(furnace->bakeTimeEnd.get() - furnace->bakeTimeStart.get(), 5);

    // One frame plus 5.5 s goes past the first end at 5 s and leaves a margin for the next bake to
    // begin, but stays well short of 10 s.
    Run(5.5);
    EXPECT_EQ(furnace->resultSlot->amount, 1) << "the first bake finished and the next began";
    EXPECT_TRUE(furnace->IsBaking());

    Run(5);
    EXPECT_EQ(furnace->ingredientSlot->amount, 1);
    EXPECT_EQ(furnace->fuelSlot->amount, 0);
    EXPECT_EQ(furnace->resultSlot.get(), NamedSlot("Ingot", 2));
    // Ore is left but no coal, so another full baking time must add nothing.
    Run(5);
    EXPECT_FALSE(furnace->IsBaking());
    EXPECT_EQ(furnace->currentBake, nullptr);
    EXPECT_EQ(furnace->resultSlot->amount, 2);
}

TEST_F(Furnaces, ACancelledBakeUsesNothingAndTheNewSlotsStartAFreshOne) {
    Fill(3, 2);
    Run(2);
    ASSERT_TRUE(furnace->IsBaking());
    // What a player swapping the fuel does.
    furnace->CancelBaking();
    furnace->fuelSlot = NamedSlot("Stone", 4);
    // The bake was cancelled after 2 of its 5 seconds; 6 more would have finished it had it gone
    // on.
    Run(6);
    EXPECT_EQ(furnace->ingredientSlot->amount, 3);
    EXPECT_EQ(furnace->fuelSlot.get(), NamedSlot("Stone", 4));
    EXPECT_EQ(furnace->resultSlot->amount, 0);
    EXPECT_FALSE(furnace->IsBaking());

    // Nothing is baking now, and cancelling in this state must not keep the next bake from
    // starting.
    furnace->CancelBaking();
    furnace->fuelSlot = NamedSlot("Coal", 1);
    Run(kExactFrame);
    EXPECT_TRUE(furnace->IsBaking());
    Run(5.5);
    EXPECT_EQ(furnace->resultSlot.get(), NamedSlot("Ingot", 1));
}

TEST_F(Furnaces, AResultSlotThatCannotTakeTheResultKeepsTheFurnaceIdle) {
    struct Case {
        const char* what;
        ItemSlot result;
    };
    // Ingot stacks to 3, so a slot with 3 has no room for another.
    for (const Case& c : {Case{"another item", NamedSlot("Stone", 1)},
                          Case{"a full stack", NamedSlot("Ingot", 3)}}) {
        SCOPED_TRACE(c.what);
        Fill(2, 2, c.result);
        Run(1);
        EXPECT_FALSE(furnace->IsBaking());
        // Taking the result out is no change of ingredient or fuel: still idle.
        furnace->resultSlot = ItemSlot{};
        Run(1);
        EXPECT_FALSE(furnace->IsBaking());
        // Going from 2 to 3 ore is the change that makes the furnace look again, and it starts
        // within one frame.
        furnace->ingredientSlot = NamedSlot("Ore", 3);
        Run(kExactFrame);
        EXPECT_TRUE(furnace->IsBaking());
        // Stops the bake so that the next case begins with an idle furnace.
        furnace->CancelBaking();
        Run(kExactFrame);
    }
}

TEST_F(Furnaces, TwoFurnacesOfOneNameWarnAndOnlyTheFirstIsKept) {
    // The hook accepts each furnace without loading anything. The fixture's own furnace was
    // spawned before it was set and does not take the name, so the first one spawned below gets
    // it.
    Furnace::registry(session.serverWorld()).load = [](Furnace&) { return true; };
    auto spawn = [&] {
        GameObject* object = session.serverWorld().Instantiate("Oven");
        EXPECT_TRUE(session.server->Spawn(*object));
        return object->GetComponent<Furnace>();
    };
    Furnace* first = spawn();
    Furnace* second = spawn();
    EXPECT_TRUE(first->registered());
    EXPECT_FALSE(second->registered());
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Warning,
        "A Furnace with name Oven already exists. Use a different name for "
        "each Furnace, otherwise it won't be saved to the Database."));
    // The duplicate going away must not take the first one's entry with it.
    session.serverWorld().Destroy(&second->gameObject());
    // The destroyed object gets a step to leave the world before the register is read.
    session.Step();
    EXPECT_TRUE(first->registered());
    session.serverWorld().Destroy(&first->gameObject());
    session.Step();
    EXPECT_TRUE(Furnace::furnaces(session.serverWorld()).empty());
}
