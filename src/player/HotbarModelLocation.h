#pragma once
// A place on the body where a hotbar item that is not in the hand hangs (an
// axe on the back, a pistol at the hip): it takes the first free item whose
// category begins with requiredCategory. Written in templates as
//   {"requiredCategory": "Weapon", "location": "Body/Back"}
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldParser.h"

namespace kestrow {

struct HotbarModelLocation {
    std::string requiredCategory;
    std::string location;  // path of the body node below the player object
};

template <>
struct FieldParser<HotbarModelLocation> {
    static bool Parse(const nlohmann::json& j, HotbarModelLocation& out, std::string& error);
};

}  // namespace kestrow
