#pragma once
// Object templates of the vitals tests, written as an author would in
// data/templates: a survivor with every vital, and parts to build others
// from. Tests change fields in the JSON before they add it.
#include <string>

#include <nlohmann/json.hpp>

namespace kestrow::testing {

// {"type": type, ...fields}
inline nlohmann::json ComponentOf(const std::string& type, nlohmann::json fields = {}) {
    nlohmann::json component = fields.is_object() ? fields : nlohmann::json::object();
    component["type"] = type;
    return component;
}

// The first component of that type in a definition, to change its fields.
inline nlohmann::json& Find(nlohmann::json& definition, const std::string& type) {
    for (auto& component : definition["components"])
        if (component["type"] == type) return component;
    throw std::logic_error("the test template has no " + type);
}

// Every vital with its defaults, a movement to drain endurance, combat and a
// bonus bag, as a player's template will wire them.
inline nlohmann::json SurvivorTemplate(const std::string& name = "Survivor") {
    const nlohmann::json withHealth = {{"health", "@:Health"}};
    return {{"name", name},
            {"components",
             {ComponentOf("NetworkIdentity"),
              ComponentOf("TestSurvivor", {{"health", "@:Health"}, {"combat", "@:Combat"}}),
              ComponentOf("Health"), ComponentOf("Hydration", withHealth),
              ComponentOf("Nutrition", withHealth), ComponentOf("Temperature", withHealth),
              ComponentOf("Endurance", {{"health", "@:Health"}, {"movement", "@:TestMovement"}}),
              ComponentOf("TestMovement"), ComponentOf("TestBonus"),
              ComponentOf("Combat", {{"entity", "@:TestSurvivor"}})}}};
}

}  // namespace kestrow::testing
