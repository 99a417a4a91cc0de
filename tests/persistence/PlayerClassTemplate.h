#pragma once
// A player class template with what a save writes: the five vitals, an inventory of
// `inventorySize` slots, one worn slot per category of `worn`, and a hotbar of
// `hotbarSize`. For the persistence tests and the save benchmark.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrow::testing {

inline nlohmann::json PlayerClassTemplate(const std::string& name, int inventorySize,
                                          const std::vector<std::string>& worn, int hotbarSize) {
    nlohmann::json slotInfo = nlohmann::json::array();
    for (const std::string& category : worn)
        slotInfo.push_back({{"requiredCategory", category}});
    nlohmann::json definition = nlohmann::json::parse(R"({
      "components": [
        {"type": "NetworkIdentity"},
        {"type": "Player", "health": "@:Health", "combat": "@:Combat", "endurance": "@:Endurance",
         "hydration": "@:Hydration", "nutrition": "@:Nutrition", "temperature": "@:Temperature",
         "equipment": "@:PlayerEquipment", "hotbar": "@:PlayerHotbar",
         "inventory": "@:PlayerInventory"},
        {"type": "Health", "health": "@:Health", "baseHealth": 100},
        {"type": "Hydration", "health": "@:Health"},
        {"type": "Nutrition", "health": "@:Health"},
        {"type": "Temperature", "health": "@:Health"},
        {"type": "Endurance", "health": "@:Health"},
        {"type": "Combat", "entity": "@:Player"},
        {"type": "PlayerInventory", "player": "@:Player"},
        {"type": "PlayerEquipment", "health": "@:Health", "inventory": "@:PlayerInventory"},
        {"type": "PlayerHotbar", "player": "@:Player", "health": "@:Health",
         "inventory": "@:PlayerInventory", "equipment": "@:PlayerEquipment"}
      ]})");
    definition["name"] = name;
    for (nlohmann::json& component : definition["components"]) {
        const std::string type = component["type"];
        if (type == "PlayerInventory") component["size"] = inventorySize;
        if (type == "PlayerEquipment") component["slotInfo"] = slotInfo;
        if (type == "PlayerHotbar") component["size"] = hotbarSize;
    }
    return definition;
}

}  // namespace kestrow::testing
