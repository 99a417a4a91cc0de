// The shipped trees and rocks as a new player meets them, on a running server:
// which tools work them, what they say about it, and what they give.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FightingArena.h"
#include "items/CraftingRecipe.h"
#include "level/ItemDrop.h"
#include "platform/engine/DataFolder.h"
#include "player/PlayerHotbar.h"
#include "player/kinds/WeaponItem.h"
#include "vitals/Harvestable.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Without spaces: "Stone Axe" in a hint names the StoneAxe.
std::string Squeezed(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Members are built in this order and destroyed in reverse, so the arena's items exist before the
// recipes that point at them and outlive those recipes.
struct Harvesting : ::testing::Test {
    FightingArena arena;
    // The shipped recipes read against the arena's items, which their
    // ingredients point at.
    RecipeRegistry<CraftingRecipe> recipes{ContentFolder() / "recipes"};
    // The tests look recipes up through CraftingRecipe::dictCrafting() and not through `recipes`,
    // so this scope has to last as long as the fixture.
    RecipeRegistry<CraftingRecipe>::Scope recipeScope{recipes};
    Player* player = nullptr;

    void SetUp() override {
        player = arena.Survivor("Newcomer");
        arena.session->Step();
    }
    // A shipped resource as the levels place it, spawned for everyone.
    GameObject* Place(const std::string& name, Vector3 at) {
        GameObject* object = arena.server().Instantiate(name, at);
        EXPECT_NE(object, nullptr) << name;
        if (object) EXPECT_TRUE(arena.session->server->Spawn(*object));
        // Brings physics up to date with the new object, so that a blow struck before the next
        // step can find it.
        PhysicsWorld::Of(arena.server()).SyncTransforms();
        return object;
    }
    // The items lying on the ground, by kind.
    std::map<std::string, int32_t> Ground() {
        // Adds up the amounts of drops of one kind: drops of 3 and 2 Wood count as 5.
        std::map<std::string, int32_t> found;
        for (ItemDrop* drop : arena.server().FindObjectsOfType<ItemDrop>())
            found[drop->item.get().name()] += drop->amount.get();
        return found;
    }
    void ClearGround() {
        for (ItemDrop* drop : arena.server().FindObjectsOfType<ItemDrop>())
            arena.server().Destroy(&drop->gameObject());
        arena.session->Step();
    }
    // An item listed twice among the ingredients is added up. An unknown recipe fails the test and
    // counts as 0.
    int32_t RecipeAmount(const std::string& recipe, const std::string& item) {
        const CraftingRecipe* found = CraftingRecipe::dictCrafting().Find(recipe);
        EXPECT_NE(found, nullptr) << recipe;
        int32_t sum = 0;
        if (found)
            for (const ScriptableItemAndAmount& entry : found->ingredients)
                if (entry.item && entry.item->name() == item) sum += entry.amount;
        return sum;
    }
};

}  // namespace

TEST_F(Harvesting, ATreeFallsOnlyToAnAxeWhileARockBreaksToAnyBlow) {
    struct Case {
        const char* what;
        const char* held;  // "" for bare hands
        const char* resource;
        bool works;
    };
    const Case cases[] = {
        {"bare hands at a tree", "", "Tree", false},
        {"a stone axe at a tree", "StoneAxe", "Tree", true},
        {"a sword at a tree", "TestSword", "Tree", false},
        {"a shot at a tree", "TestRifle", "Tree", false},
        {"bare hands at a rock", "", "Rock", true},
        {"a stone axe at a rock", "StoneAxe", "Rock", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, because a row with "" puts nothing in and would otherwise strike
        // with the previous row's tool.
        player->hotbar->slots.Set(0, ItemSlot{});
        if (*c.held) arena.Hold(*player, c.held);
        const int32_t durability = player->hotbar->slots[0].item.durability;
        // 1.3 ahead is within the test sword's range of 1.5, so a sword that does nothing to the
        // tree has not simply fallen short.
        GameObject* resource = Place(c.resource, {0, 0, 1.3f});
        const int32_t full = HealthOf(*resource);
        // An empty slot yields the hands, which have to be a weapon too for the bare-handed rows
        // to strike.
        const auto* held = dynamic_cast<const WeaponItem*>(player->hotbar->GetUsableItemOrHands(0));
        ASSERT_NE(held, nullptr);
        held->UseHotbar(*player, 0, {0, 0.8f, 1.3f});
        // Only whether health fell is compared, not by how much, since the damage differs from
        // weapon to weapon.
        EXPECT_EQ(HealthOf(*resource) < full, c.works);
        if (std::string(c.held) == "TestSword")
            EXPECT_EQ(player->hotbar->slots[0].item.durability, durability)
                << "a blow that does not work it wears nothing";
        arena.server().Destroy(resource);
        arena.session->Step();
    }
}

// A resource that needs a tool names in its hint something a player can make
// that works it.
TEST_F(Harvesting, EachResourcesHintNamesAToolThatWorksItAndCanBeMade) {
    for (const char* name : {"Tree", "Rock"}) {
        SCOPED_TRACE(name);
        GameObject* object = Place(name, {5, 0, 5});
        const auto* resource = object->GetComponent<Harvestable>();
        ASSERT_NE(resource, nullptr);
        EXPECT_FALSE(resource->hint.empty());
        // Without a tool category there is no particular tool to name, so having a hint at all is
        // enough.
        if (resource->toolCategory.empty()) continue;
        bool named = false;
        for (const auto& recipe : CraftingRecipe::dictCrafting().all()) {
            const auto* tool = dynamic_cast<const UsableItem*>(recipe->result);
            // One recipe has to meet all of this at once: its result is a usable item, that item's
            // category works the resource, and its name stands in the hint. A result that is not
            // usable casts to null and is passed over.
            if (tool && resource->TakesHitsFrom(tool->category) &&
                Squeezed(resource->hint).find(tool->name()) != std::string::npos)
                named = true;
        }
        EXPECT_TRUE(named) << resource->hint;
    }
}

TEST_F(Harvesting, AFelledTreeGivesWoodForAnAxeAndAWallAndARockGivesStone) {
    const int32_t wood = RecipeAmount("StoneAxe", "Wood") + RecipeAmount("Wall", "Wood");
    // Guards the comparison below: if the recipes asked for no wood, a tree that gives nothing
    // would pass.
    ASSERT_GE(wood, 12);
    std::map<std::string, int> rocksGiving;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        // Fixed seeds make the drops the same on each run, so the counts over twenty rocks cannot
        // change by chance.
        arena.server().random().Seed(seed);
        for (const char* name : {"Tree", "Rock"}) {
            ClearGround();
            auto* resource = Place(name, {0, 0, 4})->GetComponent<Harvestable>();
            // Fells the resource without a blow, so no tool matters here. The drops are read
            // straight after, with no step between.
            resource->health->SetCurrent(0);
            const std::map<std::string, int32_t> ground = Ground();
            if (std::string(name) == "Tree") {
                EXPECT_GE(ground.count("Wood") ? ground.at("Wood") : 0, wood);
            } else {
                EXPECT_GE(ground.count("Stone") ? ground.at("Stone") : 0,
                          RecipeAmount("StoneAxe", "Stone"));
                // Counts rocks and not pieces: a rock that drops three Flint adds 1, so no count
                // can pass 20.
                for (const auto& [item, amount] : ground)
                    ++rocksGiving[item];
            }
            arena.server().Destroy(&resource->gameObject());
        }
    }
    EXPECT_GT(rocksGiving["Flint"], 0) << "now and then flint";
    EXPECT_GT(rocksGiving["Iron Ore"], 0) << "and iron ore";
    // At least one of the twenty rocks has to come without flint.
    EXPECT_LT(rocksGiving["Flint"], 20);
}
