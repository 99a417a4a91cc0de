#include "items/ScriptableRecipe.h"

#include <stdexcept>

#include "core/JsonField.h"
#include "items/ScriptableItem.h"

namespace kestrow {

ScriptableRecipe::~ScriptableRecipe() = default;

void ScriptableRecipe::Load(const nlohmann::json& json) {
    ScriptableObjectNonAlloc::Load(json);
    JsonField::Read(json, "result", result);
    // A recipe that produces nothing would take the ingredients for nothing.
    if (!result) throw std::invalid_argument("field \"result\" must name an item definition");
}

}  // namespace kestrow
