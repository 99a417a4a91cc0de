#pragma once
// The base of every recipe definition: what one craft or one bake produces. Recipes are
// shipped data like item definitions, one JSON file each below data/recipes, and name
// their items by definition name; a recipe naming an unknown item is skipped at load
// with an error line, so a registry never holds a recipe that could not be made.
#include "core/ScriptableObjectNonAlloc.h"

namespace kestrow {

class ScriptableItem;

class ScriptableRecipe : public ScriptableObjectNonAlloc {
  public:
    ~ScriptableRecipe() override = 0;

    const ScriptableItem* result = nullptr;  // one per craft or bake

    void Load(const nlohmann::json& json) override;
};

}  // namespace kestrow
