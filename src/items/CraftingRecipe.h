#pragma once
// Up to six ingredient stacks, placed in the crafting grid, into one result item that
// a craft produces with `probability`. Matching compares item definitions only; ammo and
// durability of the offered items do not matter.
#include <cstdint>
#include <vector>

#include "items/ItemSlot.h"
#include "items/RecipeRegistry.h"
#include "items/ScriptableItemAndAmount.h"
#include "items/ScriptableRecipe.h"

namespace kestrow {

class CraftingRecipe : public ScriptableRecipe {
  public:
    static constexpr const char* kKind = "CraftingRecipe";
    // Ingredient entries of every recipe, and the most slots one craft may use.
    static constexpr int32_t recipeSize = 6;

    // Entries without an item or with an amount of 0 or less are empty positions.
    std::vector<ScriptableItemAndAmount> ingredients;
    float probability = 1;

    // Built on first use from data/recipes (or the scoped test folder).
    static const RecipeRegistry<CraftingRecipe>& dictCrafting();

    bool IngredientsNotEmpty() const;
    // The lowest index of `items` holding at least the ingredient's amount of its
    // definition, or -1.
    static int32_t FindMatchingStack(const std::vector<ItemSlot>& items,
                                     const ScriptableItemAndAmount& ingredient);
    // Whether the non-empty slots of `items` are exactly this recipe's ingredients: each
    // ingredient takes one slot holding enough of it, and no offered stack is left over.
    bool CanCraftWith(const std::vector<ItemSlot>& items) const;
    // The first recipe in registry order that CanCraftWith the items, or null.
    static const CraftingRecipe* Find(const std::vector<ItemSlot>& items);

    void Load(const nlohmann::json& json) override;
    // Exactly recipeSize entries; each set amount within 1..the item's maxStack.
    void OnValidate() override;
};

}  // namespace kestrow
