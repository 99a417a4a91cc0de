#pragma once
// One worn-item slot of the player's equipment: which items fit (those whose
// category begins with requiredCategory; an empty text accepts nothing),
// where on the body the worn model hangs, and what a new character wears.
// Written in templates as
//   {"requiredCategory": "Head", "location": "Body/Head", "defaultItem": {"item": "Cap"}}
#include <string>

#include <nlohmann/json.hpp>

#include "items/ScriptableItemAndAmount.h"
#include "platform/engine/FieldParser.h"

namespace kestrow {

struct EquipmentInfo {
    std::string requiredCategory;
    // Path of the body node below the player object; empty for none. The worn
    // models that hang there arrive with the equipment's model refresh.
    std::string location;
    ScriptableItemAndAmount defaultItem{nullptr, 0};  // no item: the slot starts empty
};

template <>
struct FieldParser<EquipmentInfo> {
    static bool Parse(const nlohmann::json& j, EquipmentInfo& out, std::string& error);
};

}  // namespace kestrow
