#pragma once
// The recipes the crafting, furnace and panel tests make things with, in a throw-away
// folder and served by the recipe registries while the object lives:
// Knapping (2 wood + 1 stone -> flint), Gamble (1 fiber -> stone, half the time) and the
// furnace's Roast (raw meat on wood -> flint, 5 s).
#include <memory>
#include <optional>

#include "items/CraftingRecipe.h"
#include "items/DefinitionFolder.h"
#include "items/FurnaceRecipe.h"

namespace kestrow {

struct TestRecipes {
    DefinitionFolder folder;
    std::unique_ptr<RecipeRegistry<CraftingRecipe>> crafting;
    std::optional<RecipeRegistry<CraftingRecipe>::Scope> craftingScope;
    std::unique_ptr<RecipeRegistry<FurnaceRecipe>> furnaces;
    std::optional<RecipeRegistry<FurnaceRecipe>::Scope> furnaceScope;

    TestRecipes() {
        folder.Write("Knapping.json", R"({"kind": "CraftingRecipe", "result": "Flint",
            "ingredients": [{"item": "Wood", "amount": 2}, {"item": "Stone"}]})");
        folder.Write("Gamble.json", R"({"kind": "CraftingRecipe", "result": "Stone",
            "probability": 0.5, "ingredients": [{"item": "Fiber"}]})");
        folder.Write("Roast.json", R"({"kind": "FurnaceRecipe", "result": "Flint",
            "ingredient": "Raw Meat", "fuel": "Wood", "bakingTime": 5})");
        crafting = std::make_unique<RecipeRegistry<CraftingRecipe>>(folder.path());
        craftingScope.emplace(*crafting);
        furnaces = std::make_unique<RecipeRegistry<FurnaceRecipe>>(folder.path());
        furnaceScope.emplace(*furnaces);
    }
};

}  // namespace kestrow
