/*
 * Finds the recipe that turns a given ingredient and fuel into a result. Load rejects an
 * incomplete recipe by throwing; Find returns the first one in the registry whose two definitions
 * match the slots, or null.
 */
#include "items/FurnaceRecipe.h"

#include <stdexcept>

#include "core/JsonField.h"
#include "core/KindRegistry.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableRecipe, FurnaceRecipe);

const RecipeRegistry<FurnaceRecipe>& FurnaceRecipe::dictFurnace() {
    auto& registry = RecipeRegistry<FurnaceRecipe>::Current();
    registry.Build();
    return registry;
}

bool FurnaceRecipe::CanCraftWith(const ItemSlot& ingredientSlot, const ItemSlot& fuelSlot) const {
    // Any amount above 0 will do, so a stack of 1 matches just like one of 50.
    return ingredientSlot.amount > 0 && ingredientSlot.item.TryData() == ingredient &&
           fuelSlot.amount > 0 && fuelSlot.item.TryData() == fuel;
}

const FurnaceRecipe* FurnaceRecipe::Find(const ItemSlot& ingredientSlot, const ItemSlot& fuelSlot) {
    for (const auto& recipe : dictFurnace().all())
        if (recipe->CanCraftWith(ingredientSlot, fuelSlot)) return recipe.get();
    return nullptr;
}

void FurnaceRecipe::Load(const nlohmann::json& json) {
    ScriptableRecipe::Load(json);
    JsonField::Read(json, "ingredient", ingredient);
    JsonField::Read(json, "fuel", fuel);
    JsonField::Read(json, "bakingTime", bakingTime);
    // CanCraftWith compares pointers, so a null here could match a slot whose item has no known
    // definition.
    if (!ingredient || !fuel)
        throw std::invalid_argument(
            "fields \"ingredient\" and \"fuel\" must name item definitions");
    // A bake of no time would finish and restart every frame.
    if (!(bakingTime > 0)) throw std::invalid_argument("field \"bakingTime\" must be above 0");
}

}  // namespace kestrow
