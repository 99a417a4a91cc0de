#pragma once
// One named value an Animator keeps ("CROUCHING", "UPPERBODY_USED"). Templates
// declare them with their types and starting values:
//   "parameters": [{"name": "CROUCHING", "type": "Bool"}, {"name": "SPEED", "type": "Float",
//   "value": 0}]
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldParser.h"

namespace kestrow {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // also a trigger's "set"
};

template <>
struct FieldParser<AnimatorParameter> {
    static bool Parse(const nlohmann::json& j, AnimatorParameter& out, std::string& error);
};

}  // namespace kestrow
