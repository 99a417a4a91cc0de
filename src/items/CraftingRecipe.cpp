/*
 * Matches the stacks in a crafting grid against the loaded recipes. Load clamps the probability
 * and OnValidate normalises the ingredient list; Find then walks the registry and asks each recipe
 * whether the offered slots fit it exactly. Matching only reads the caller's slots.
 */
#include "items/CraftingRecipe.h"

#include <algorithm>

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableRecipe, CraftingRecipe);

namespace {

bool IsSet(const ScriptableItemAndAmount& ingredient) {
    return ingredient.item && ingredient.amount > 0;
}

}  // namespace

const RecipeRegistry<CraftingRecipe>& CraftingRecipe::dictCrafting() {
    auto& registry = RecipeRegistry<CraftingRecipe>::Current();
    registry.Build();
    return registry;
}

bool CraftingRecipe::IngredientsNotEmpty() const {
    return std::any_of(ingredients.begin(), ingredients.end(), IsSet);
}

int32_t CraftingRecipe::FindMatchingStack(const std::vector<ItemSlot>& items,
                                          const ScriptableItemAndAmount& ingredient) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].amount >= ingredient.amount && items[i].item.TryData() == ingredient.item)
            return static_cast<int32_t>(i);
    return -1;
}

bool CraftingRecipe::CanCraftWith(const std::vector<ItemSlot>& items) const {
    std::vector<ItemSlot> offered;
    // Works on a copy, because matched stacks are erased from it as the ingredients claim them.
    std::copy_if(items.begin(), items.end(), std::back_inserter(offered),
                 [](const ItemSlot& slot) { return slot.amount > 0; });
    // Without this, a recipe of empty entries would match an empty grid.
    if (!IngredientsNotEmpty()) return false;
    for (const ScriptableItemAndAmount& ingredient : ingredients) {
        if (!IsSet(ingredient)) continue;
        int32_t i = FindMatchingStack(offered, ingredient);
        if (i == -1) return false;
        // One offered stack serves one ingredient only.
        offered.erase(offered.begin() + i);
    }
    return offered.empty();
}

// The registry owns the recipe; callers only borrow the pointer.
const CraftingRecipe* CraftingRecipe::Find(const std::vector<ItemSlot>& items) {
    for (const auto& recipe : dictCrafting().all())
        if (recipe->CanCraftWith(items)) return recipe.get();
    return nullptr;
}

void CraftingRecipe::Load(const nlohmann::json& json) {
    ScriptableRecipe::Load(json);
    JsonField::Read(json, "ingredients", ingredients);
    JsonField::Read(json, "probability", probability);
    probability = std::clamp(probability, 0.0f, 1.0f);
}

void CraftingRecipe::OnValidate() {
    ScriptableRecipe::OnValidate();
    // Entries past the sixth are dropped, and missing ones are filled with empty positions.
    ingredients.resize(recipeSize, ScriptableItemAndAmount{nullptr, 0});
    // An item listed with amount 0 becomes 1 and so counts as set; 50 with a maxStack of 20
    // becomes 20.
    for (ScriptableItemAndAmount& ingredient : ingredients)
        if (ingredient.item)
            ingredient.amount = std::min(std::max(ingredient.amount, 1), ingredient.item->maxStack);
}

}  // namespace kestrow
