/*
 * Checks how crafting and furnace recipes are read from a folder, corrected, looked up and matched
 * against item slots. The fixture tests write JSON recipes into a folder of their own and then
 * call Crafting or Furnace, which make a registry over that folder on first use and put it in
 * force for the static lookups. Both registries read the same folder and take the recipes of their
 * own kind. Error cases are judged by the captured process log. The two shipped-content tests work
 * without the fixture and compare the content folder's recipes with the items they name.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DefinitionFolder.h"
#include "core/Extensions.h"
#include "items/CraftingRecipe.h"
#include "items/FurnaceRecipe.h"
#include "items/Item.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "items/TestSlots.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Logger.h"

using namespace kestrow;

namespace {

// Items A, B, C (stacks of 10) and a tool; recipes written into a folder of their own and
// served by dictCrafting / dictFurnace while the fixture lives.
class Recipes : public ::testing::Test {
  protected:
    Recipes() {
        items.Resource("A.json", R"("maxStack": 10, "maxDurability": 0)")
            .Resource("B.json", R"("maxStack": 10, "maxDurability": 0)")
            .Resource("C.json", R"("maxStack": 10, "maxDurability": 0)")
            .Resource("Tool.json", R"("maxDurability": 100)");
        // Called for its effect, the result being dropped: recipes refer to items by name, so the
        // definitions have to be ready before a recipe is built.
        items.registry();
    }

    // Only writes the file. Tests write their recipes before the first call of Crafting or
    // Furnace, because that call makes the registry. A recipe is named after its file without
    // ".json", unless the JSON carries a "name".
    void Recipe(const std::string& file, const std::string& json) { recipes.Write(file, json); }

    // Makes the registry and its scope on the first call and reuses them afterwards. The result
    // comes from dictCrafting, not from the member, so the tests go through the static access
    // point too.
    const RecipeRegistry<CraftingRecipe>& Crafting() {
        if (!crafting) {
            crafting = std::make_unique<RecipeRegistry<CraftingRecipe>>(recipes.path());
            // The scope is made from a reference to the registry; the unique_ptr keeps that object
            // at one address while the scope lives.
            craftingScope.emplace(*crafting);
        }
        return CraftingRecipe::dictCrafting();
    }
    const RecipeRegistry<FurnaceRecipe>& Furnace() {
        if (!furnace) {
            furnace = std::make_unique<RecipeRegistry<FurnaceRecipe>>(recipes.path());
            furnaceScope.emplace(*furnace);
        }
        return FurnaceRecipe::dictFurnace();
    }

    // Members are destroyed in reverse order, so each scope ends before its registry is freed, and
    // the registries go before the folders. A scope declared above its registry would outlive the
    // object it was made from.
    DefinitionFolder items;
    DefinitionFolder recipes;
    // Stands before the registries so that it is already capturing when they report a bad recipe.
    LogCapture log{Logger::Process()};
    std::unique_ptr<RecipeRegistry<CraftingRecipe>> crafting;
    std::optional<RecipeRegistry<CraftingRecipe>::Scope> craftingScope;
    std::unique_ptr<RecipeRegistry<FurnaceRecipe>> furnace;
    std::optional<RecipeRegistry<FurnaceRecipe>::Scope> furnaceScope;
};

}  // namespace

// Each ingredient needs a slot of its own holding at least its amount. Surplus in a slot is fine,
// an additional filled slot is not, and neither order nor empty slots matter.
TEST_F(Recipes, CraftingMatchesExactlyTheIngredientsOneStackEach) {
    // B gives no amount, which counts as 1.
    Recipe("TwoAOneB.json", R"({"kind": "CraftingRecipe", "result": "Tool",
        "ingredients": [{"item": "A", "amount": 2}, {"item": "B"}]})");
    Recipe("OneAOneA.json", R"({"kind": "CraftingRecipe", "result": "C",
        "ingredients": [{"item": "A"}, {"item": "A"}]})");
    // The lookups below are dereferenced unchecked, so the test has to stop here if either recipe
    // did not load.
    ASSERT_EQ(Crafting().size(), 2u);
    const CraftingRecipe& twoAOneB = *Crafting().Find("TwoAOneB");
    const CraftingRecipe& oneAOneA = *Crafting().Find("OneAOneA");
    struct Case {
        const char* grid;
        std::vector<ItemSlot> slots;
        bool twoAOneB;
        bool oneAOneA;
    };
    // "5 A, 1 B" satisfies 2 A + 1 B, but offers OneAOneA no second stack of A. Stacks of 1 A, 1 A
    // and 1 B hold 2 A in total, yet amounts are not added across slots, so TwoAOneB fails. Stacks
    // of 1 A and 3 A give both single-A ingredients a stack each. The slot of 0 C counts as empty,
    // although it still carries C's hash.
    const std::vector<Case> cases = {
        {"5 A, 1 B", {NamedSlot("A", 5), NamedSlot("B", 1)}, true, false},
        {"1 B, gap, 5 A", {NamedSlot("B", 1), {}, NamedSlot("A", 5)}, true, false},
        {"worn and loaded items count",
         {NamedSlot("A", 2, 7, 3), NamedSlot("B", 1, 1, 9)},
         true,
         false},
        {"an extra stack", {NamedSlot("A", 5), NamedSlot("B", 1), NamedSlot("C", 1)}, false, false},
        {"no single stack of 2 A",
         {NamedSlot("A", 1), NamedSlot("A", 1), NamedSlot("B", 1)},
         false,
         false},
        {"too little A", {NamedSlot("A", 1), NamedSlot("B", 1)}, false, false},
        {"two stacks of A", {NamedSlot("A", 1), NamedSlot("A", 3)}, false, true},
        {"one stack of 2 A", {NamedSlot("A", 2)}, false, false},
        {"empty grid", {{}, {}, {}}, false, false},
        {"an emptied slot keeps its item",
         {NamedSlot("A", 2), NamedSlot("B", 1), NamedSlot("C", 0)},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        // Each grid is tried on both recipes, so a row also states which one must refuse it.
        EXPECT_EQ(twoAOneB.CanCraftWith(c.slots), c.twoAOneB);
        EXPECT_EQ(oneAOneA.CanCraftWith(c.slots), c.oneAOneA);
    }
}

// 1_First and 2_Second both take a single A, so one A fits either; the lookup must settle on the
// first and not report a conflict.
TEST_F(Recipes, FindGivesTheFirstCollectedMatchAndNoneForNothing) {
    Recipe("1_First.json", R"({"kind": "CraftingRecipe", "result": "B",
        "ingredients": [{"item": "A"}]})");
    Recipe("2_Second.json", R"({"kind": "CraftingRecipe", "result": "C",
        "ingredients": [{"item": "A"}]})");
    // An empty ingredient list loads and counts towards the size, but it must never match, or an
    // empty grid would yield a C.
    Recipe("3_Nothing.json", R"({"kind": "CraftingRecipe", "result": "C", "ingredients": []})");
    Recipe("4_Oven.json", R"({"kind": "FurnaceRecipe", "result": "C", "ingredient": "A",
        "fuel": "B", "bakingTime": 3})");

    const CraftingRecipe* first = Crafting().Find("1_First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CraftingRecipe::Find({NamedSlot("A", 1)}), first);
    EXPECT_EQ(CraftingRecipe::Find({NamedSlot("B", 1)}), nullptr);
    EXPECT_FALSE(Crafting().Find("3_Nothing")->IngredientsNotEmpty());
    EXPECT_FALSE(Crafting().Find("3_Nothing")->CanCraftWith({}));
    EXPECT_EQ(Crafting().size(), 3u) << "the furnace recipe is not a crafting recipe";

    const FurnaceRecipe* oven = Furnace().Find("4_Oven");
    ASSERT_NE(oven, nullptr);
    EXPECT_EQ(oven->bakingTime, 3);
    // The ingredient slot comes first and the fuel slot second. Larger amounts, ammo and
    // durability make no difference, while an amount of 0 in either slot or swapping the two gives
    // no match.
    EXPECT_EQ(FurnaceRecipe::Find(NamedSlot("A", 9), NamedSlot("B", 1)), oven);
    EXPECT_EQ(FurnaceRecipe::Find(NamedSlot("A", 1, 4, 2), NamedSlot("B", 5)), oven);
    EXPECT_EQ(FurnaceRecipe::Find(NamedSlot("A", 0), NamedSlot("B", 1)), nullptr);
    EXPECT_EQ(FurnaceRecipe::Find(NamedSlot("A", 1), NamedSlot("B", 0)), nullptr);
    EXPECT_EQ(FurnaceRecipe::Find(NamedSlot("B", 1), NamedSlot("A", 1)), nullptr);
}

TEST_F(Recipes, ValidationLeavesSixEntriesWithinTheStackLimits) {
    // Eight entries are written, two more than a recipe keeps. The first three carry the amounts
    // under test: 0 is raised to 1, 99 is cut to B's stack limit of 10, and 4 is within the limits
    // and stays.
    Recipe("Big.json", R"({"kind": "CraftingRecipe", "result": "Tool", "ingredients": [
        {"item": "A", "amount": 0}, {"item": "B", "amount": 99}, {"item": "C", "amount": 4},
        {"item": "A"}, {"item": "A"}, {"item": "A"}, {"item": "B"}, {"item": "C"}]})");
    Recipe("Small.json", R"({"kind": "CraftingRecipe", "result": "Tool",
        "ingredients": [{"item": "Tool", "amount": 3}]})");

    const CraftingRecipe& big = *Crafting().Find("Big");
    ASSERT_EQ(big.ingredients.size(), 6u);
    EXPECT_EQ(big.ingredients[0].amount, 1);
    EXPECT_EQ(big.ingredients[1].amount, 10);
    EXPECT_EQ(big.ingredients[2].amount, 4);
    const CraftingRecipe& small = *Crafting().Find("Small");
    ASSERT_EQ(small.ingredients.size(), 6u);
    // Tool's definition sets no maxStack, and the 3 comes down to 1.
    EXPECT_EQ(small.ingredients[0].amount, 1);
    // A short list is filled up with entries that have no item and amount 0, so code walking the
    // ingredients must check the item before using it.
    EXPECT_EQ(small.ingredients[1].item, nullptr);
    EXPECT_EQ(small.ingredients[1].amount, 0);
}

// The two Axe files clash although they lie in different subfolders, because the folder is no part
// of the name. The two Bake files clash through their "name" field.
TEST_F(Recipes, DuplicateNamesLeaveTheRegistryUnbuiltAndAreNamed) {
    Recipe("a/Axe.json", R"({"kind": "CraftingRecipe", "result": "Tool",
        "ingredients": [{"item": "A"}]})");
    Recipe("b/Axe.json", R"({"kind": "CraftingRecipe", "result": "Tool",
        "ingredients": [{"item": "B"}]})");
    Recipe("c/Bake.json", R"({"kind": "FurnaceRecipe", "name": "Same", "result": "C",
        "ingredient": "A", "fuel": "B"})");
    Recipe("d/Bake.json", R"({"kind": "FurnaceRecipe", "name": "Same", "result": "C",
        "ingredient": "B", "fuel": "A"})");

    EXPECT_FALSE(Crafting().built());
    // One A would fit a/Axe, so null shows that an unbuilt registry serves no partial set.
    EXPECT_EQ(CraftingRecipe::Find({NamedSlot("A", 1)}), nullptr);
    EXPECT_FALSE(Furnace().built());
    EXPECT_TRUE(log.ContainsFragment(
        LogLevel::Error, "Resources folder contains multiple CraftingRecipes with the name Axe."));
    EXPECT_TRUE(log.ContainsFragment(
        LogLevel::Error, "Resources folder contains multiple FurnaceRecipes with the name Same."));

    // Fixed while running: the next use collects again.
    std::filesystem::remove(recipes.path() / "b/Axe.json");
    // With b/Axe gone the name is unique again. The furnace clash is still in the folder and does
    // not hold back the crafting registry.
    EXPECT_TRUE(CraftingRecipe::dictCrafting().built());
}

// Unlike a duplicate name, a bad file costs only itself: the registry keeps the other recipes, and
// the log tells which file to mend.
TEST_F(Recipes, ARecipeThatCannotBeMadeIsSkippedWithItsFileNamed) {
    struct Case {
        const char* file;
        const char* json;
    };
    // Nothing defines Gold, so it stands for an unknown item as result and as ingredient. The
    // other rows lack a result or a fuel, or bake in 0 seconds.
    const std::vector<Case> cases = {
        {"NoResult.json", R"({"kind": "CraftingRecipe", "ingredients": [{"item": "A"}]})"},
        {"UnknownResult.json", R"({"kind": "CraftingRecipe", "result": "Gold"})"},
        {"UnknownIngredient.json",
         R"({"kind": "CraftingRecipe", "result": "C", "ingredients": [{"item": "Gold"}]})"},
        {"NoFuel.json", R"({"kind": "FurnaceRecipe", "result": "C", "ingredient": "A"})"},
        {"NoTime.json", R"({"kind": "FurnaceRecipe", "result": "C", "ingredient": "A",
            "fuel": "B", "bakingTime": 0})"},
    };
    for (const Case& c : cases)
        Recipe(c.file, c.json);
    Recipe("Good.json",
           R"({"kind": "CraftingRecipe", "result": "C", "ingredients": [{"item": "A"}]})");

    // These calls read the files and so fill the log; they must come before the loop that searches
    // it.
    EXPECT_EQ(Crafting().size(), 1u);
    EXPECT_EQ(Furnace().size(), 0u);
    for (const Case& c : cases)
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.file)) << c.file;
}

// The shipped set: no two recipes share a name, and the furnace smelts and burns what the
// shipped materials are. Recipes for items that another part of the game ships (tools,
// weapons, building pieces, cooked food) load once those definitions are there.
TEST(ShippedRecipes, BuildAndSmeltOreIntoIngots) {
    RecipeRegistry<FurnaceRecipe> furnace(ContentFolder() / "recipes");
    RecipeRegistry<CraftingRecipe> crafting(ContentFolder() / "recipes");
    ASSERT_TRUE(furnace.Build());
    ASSERT_TRUE(crafting.Build());
    // Puts only the furnace recipes in force, for the Find calls below. The crafting registry is
    // built just to show that its names are unique.
    RecipeRegistry<FurnaceRecipe>::Scope scope(furnace);
    const ItemRegistry& items = ScriptableItem::dict();
    // A missing item is reported by name and gives an empty slot, so no null definition is
    // dereferenced.
    auto slot = [&](const char* name) {
        const ScriptableItem* definition = items.FindByName(name);
        EXPECT_NE(definition, nullptr) << name;
        return definition ? ItemSlot{Item(*definition), 1} : ItemSlot{};
    };
    const FurnaceRecipe* ingot = FurnaceRecipe::Find(slot("Iron Ore"), slot("Charcoal"));
    ASSERT_NE(ingot, nullptr);
    EXPECT_EQ(ingot->result->name(), "Iron Ingot");
    // Wood is ingredient and fuel at once here, with one unit in each slot.
    const FurnaceRecipe* charcoal = FurnaceRecipe::Find(slot("Wood"), slot("Wood"));
    ASSERT_NE(charcoal, nullptr);
    EXPECT_EQ(charcoal->result->name(), "Charcoal");
}

namespace {

// The words of a text, lower case, split at everything that is not a letter.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    // The added space closes the last word, which would otherwise never be inserted. "A flint
    // head" gives {a, flint, head}.
    for (const char c : text + " ") {
        // The cast is needed because isalpha and tolower are undefined for negative values, which
        // a plain char may hold.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

// How a tooltip may name a material: its name's words, or the British spelling.
std::vector<std::string> Spellings(const std::string& material) {
    // Lower-cased so that the result can be compared with what Words returns.
    std::string lower;
    for (const char c : material)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "fiber") return {lower, "fibre"};
    return {lower};
}

}  // namespace

// A made item's tooltip names no material that its recipe does not take: a player
// who reads "a flint head" looks for flint, and the grid must agree.
TEST(ShippedRecipes, ATooltipNamesOnlyMaterialsItsRecipeTakes) {
    // No scope is needed, as the test walks all() and makes no static lookup.
    RecipeRegistry<CraftingRecipe> crafting(ContentFolder() / "recipes");
    ASSERT_TRUE(crafting.Build());
    std::set<std::string> materials;  // every item some recipe takes
    for (const auto& recipe : crafting.all())
        for (const ScriptableItemAndAmount& ingredient : recipe->ingredients) {
            // An entry without an item gives an empty set, which the size check then rejects along
            // with names of several words.
            const std::set<std::string> name =
                ingredient.item ? Words(ingredient.item->name()) : std::set<std::string>{};
            if (name.size() == 1) materials.insert(*name.begin());  // "Iron Ingot" is no "iron"
        }
    // Without this, an empty material set would let the test pass with nothing compared.
    ASSERT_TRUE(materials.count("flint") && materials.count("stone"));
    std::vector<std::string> disagreeing;
    for (const auto& recipe : crafting.all()) {
        if (!recipe->result) continue;
        // Here each word of a longer name counts: a recipe with Iron Ingot takes both "iron" and
        // "ingot", so its tooltip may say either.
        std::set<std::string> taken;
        for (const ScriptableItemAndAmount& ingredient : recipe->ingredients)
            if (ingredient.item)
                for (const std::string& word : Words(ingredient.item->name()))
                    for (const std::string& spelling : Spellings(word))
                        taken.insert(spelling);
        const std::set<std::string> said = Words(recipe->result->toolTip);
        // If the tooltip says "flint" and the recipe takes only Wood, then said holds flint, taken
        // is {wood}, and the item is recorded. A Fiber ingredient puts both spellings into taken,
        // so either may appear.
        for (const std::string& material : materials)
            for (const std::string& spelling : Spellings(material))
                if (said.count(spelling) && !taken.count(spelling))
                    disagreeing.push_back(recipe->result->name() + " says " + spelling);
    }
    EXPECT_TRUE(disagreeing.empty()) << ::testing::PrintToString(disagreeing);
}
