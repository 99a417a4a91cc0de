/*
 * Turns one JSON entry of a template's parameter list into a typed value. It checks the name, the
 * type word and the starting value in that order and stops with a message at the first misfit, by
 * which time the output may already be partly filled.
 */
#include "platform/animation/AnimatorParameter.h"

namespace kestrow {

bool FieldParser<AnimatorParameter>::Parse(const nlohmann::json& j, AnimatorParameter& out,
                                           std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return (error = "a parameter needs a \"name\"", false);
    out.name = j["name"].get<std::string>();
    std::string type = j.value("type", "Float");
    const nlohmann::json value = j.value("value", nlohmann::json());
    if (type == "Float")
        out.type = AnimatorParameterType::Float;
    else if (type == "Int")
        out.type = AnimatorParameterType::Int;
    else if (type == "Bool")
        out.type = AnimatorParameterType::Bool;
    else if (type == "Trigger")
        out.type = AnimatorParameterType::Trigger;
    else
        return (error = "parameter type must be Float, Int, Bool or Trigger", false);
    // A number fills both fields whatever the type, so 2.7 is kept as 2.7 and as 2.
    if (value.is_number()) {
        out.floatValue = value.get<float>();
        out.intValue = value.get<int>();
    } else if (value.is_boolean()) {
        out.boolValue = value.get<bool>();
    } else if (!value.is_null()) {
        return (error = "parameter value must be a number or true/false", false);
    }
    return true;
}

}  // namespace kestrow
