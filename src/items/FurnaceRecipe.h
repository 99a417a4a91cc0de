#pragma once
// One ingredient item and one fuel item into one result item after `bakingTime` seconds.
// Matching compares item definitions only.
#include "items/ItemSlot.h"
#include "items/RecipeRegistry.h"
#include "items/ScriptableRecipe.h"

namespace kestrow {

class FurnaceRecipe : public ScriptableRecipe {
  public:
    static constexpr const char* kKind = "FurnaceRecipe";

    const ScriptableItem* ingredient = nullptr;
    const ScriptableItem* fuel = nullptr;
    float bakingTime = 5;  // seconds

    static const RecipeRegistry<FurnaceRecipe>& dictFurnace();

    // Both slots hold some of the right definitions; the amounts are checked first, so an
    // empty slot is never looked up.
    bool CanCraftWith(const ItemSlot& ingredientSlot, const ItemSlot& fuelSlot) const;
    static const FurnaceRecipe* Find(const ItemSlot& ingredientSlot, const ItemSlot& fuelSlot);

    void Load(const nlohmann::json& json) override;
};

}  // namespace kestrow
