#pragma once
// Concrete containers for the tests of the abstract ones: a chest (an
// inventory), worn gear (an equipment) and a board holding one cooldown map,
// plus the small definition set the tests fill them with.
#include <string>

#include "DefinitionFolder.h"
#include "core/NetworkBehaviourNonAlloc.h"
#include "items/Equipment.h"
#include "items/Inventory.h"
#include "items/SyncDictionaryIntDouble.h"
#include "platform/engine/World.h"

namespace kestrow::testing {

class TestChest : public Inventory {};
class TestGear : public Equipment {};
class TestCooldownBoard : public NetworkBehaviourNonAlloc {
  public:
    SyncDictionaryIntDouble cooldowns{this};
};

// Stone stacks to 10; the helmet and the boots are worn items with durability;
// the stick is a plain resource that nobody can wear.
inline void WriteTestItems(DefinitionFolder& folder) {
    folder.Resource("Stone.json", R"("maxStack": 10, "maxDurability": 0)")
        .Resource("Stick.json", R"("maxDurability": 100)")
        .Write("Helmet.json", R"({"kind": "EquipmentItem", "category": "HeadLeather",
            "maxDurability": 100, "healthBonus": 10, "hydrationBonus": 1, "nutritionBonus": 2,
            "damageBonus": 0, "defenseBonus": 4})")
        .Write("Boots.json", R"({"kind": "EquipmentItem", "category": "Feet",
            "maxDurability": 50, "healthBonus": 5, "hydrationBonus": 3, "nutritionBonus": 0,
            "damageBonus": 1, "defenseBonus": 2})");
}

inline Item TestItem(DefinitionFolder& folder, const std::string& name) {
    const ScriptableItem* definition = folder.registry().FindByName(name);
    EXPECT_NE(definition, nullptr) << name;
    return definition ? Item(*definition) : Item{};
}

// Networked objects holding one container each, named after it without "Test".
inline void AddContainerTemplates(World& world) {
    for (const char* type : {"TestChest", "TestGear", "TestCooldownBoard"}) {
        std::string name = std::string(type).substr(4);  // "Chest", "Gear", "CooldownBoard"
        world.templates().Add(
            name,
            {{"name", name}, {"components", {{{"type", "NetworkIdentity"}}, {{"type", type}}}}});
    }
}

}  // namespace kestrow::testing
