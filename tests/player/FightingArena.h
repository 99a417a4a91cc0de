#pragma once
// A running server (and, when asked, clients over loopback) with players of
// the shipped Survivor class, the shipped item definitions and a few test
// weapons of round numbers, and trees to hit. Players stand at the origin
// facing +Z; targets are put in front of them.
#include <filesystem>
#include <string>

#include "../items/DefinitionFolder.h"
#include "../vitals/VitalsSession.h"
#include "SurvivorSession.h"
#include "items/ItemRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/kinds/UsableItem.h"
#include "vitals/Combat.h"
#include "vitals/Harvestable.h"
#include "vitals/Health.h"

namespace kestrow::testing {

// Copies the item files with their subfolders into the test's own folder, so a test can add
// definitions beside them without touching the shipped data.
inline void CopyShippedItems(DefinitionFolder& folder) {
    const std::filesystem::path shipped = std::filesystem::path(KESTROW_DATA_DIR) / "items";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps the bytes as they are; text mode would translate line ends on Windows.
        std::ifstream in(entry.path(), std::ios::binary);
        // The empty braces make a default iterator, which marks the end of the stream, so the
        // whole file is read. An empty file gives an empty string.
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        folder.Write(std::filesystem::relative(entry.path(), shipped).string(), text);
    }
}

struct FightingArena {
    // Declared first and so destroyed last, after the session that uses the items defined here.
    DefinitionFolder definitions;
    std::unique_ptr<VitalsSession> session;

    explicit FightingArena(int clientCount = 0) {
        CopyShippedItems(definitions);
        // Tests calculate with these numbers. The pistol holds 30 rounds and reloads in 2 s, so a
        // pistol with 25 rounds takes 5 more; the rifle names no ammunition and so cannot be
        // loaded.
        definitions
            .Write("test/TestSword.json",
                   R"({"kind": "MeleeWeaponItem", "category": "WeaponSword", "damage": 10,
                       "attackRange": 1.5, "maxDurability": 100, "cooldown": 1,
                       "successfulUseSound": "hit", "failedUseSound": "miss"})")
            .Write("test/TestRifle.json",
                   R"({"kind": "RangedRaycastWeaponItem", "category": "WeaponRifle",
                       "damage": 10, "attackRange": 30, "maxDurability": 100,
                       "successfulUseSound": "shot"})")
            .Write("test/TestPistol.json",
                   R"({"kind": "RangedRaycastWeaponItem", "category": "WeaponPistol",
                       "damage": 10, "attackRange": 30, "maxDurability": 100,
                       "requiredAmmo": "TestRound", "magazineSize": 30, "reloadTime": 2,
                       "cooldown": 0.5, "emptySound": "click", "successfulUseSound": "shot"})")
            .Write("test/TestBow.json",
                   R"({"kind": "RangedProjectileWeaponItem", "category": "WeaponBow",
                       "damage": 7, "maxDurability": 100, "projectile": "TestArrow",
                       "requiredAmmo": "TestRound",
                       "modelPrefab": "TestBowModel"})")
            .Write("test/TestRound.json", R"({"kind": "AmmoItem", "maxStack": 100,
                                               "maxDurability": 0})")
            .Write("test/OtherRound.json", R"({"kind": "AmmoItem", "maxStack": 100,
                                                "maxDurability": 0})");
        EXPECT_TRUE(definitions.registry().built());
        session = std::make_unique<VitalsSession>(clientCount);
        // The TestBow names this template as its modelPrefab, so it must be added before a bow is
        // held and its model is made.
        session->AddTemplate(nlohmann::json::parse(R"({
          "name": "TestBowModel",
          "components": [{"type": "WeaponDetails", "muzzleLocation": "@Muzzle"}],
          "children": [{"name": "Muzzle", "position": [0, 0, 0]}]})"));
    }

    World& server() { return session->serverWorld(); }

    const ScriptableItem& Definition(const std::string& name) {
        const ScriptableItem* item = ScriptableItem::dict().FindByName(name);
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }

    // A survivor on the server at `position`, facing +Z, spawned for everyone.
    Player* Survivor(const std::string& name, Vector3 position = {0, 0, 0}) {
        Player* player = CreateSurvivor(server(), name);
        EXPECT_NE(player, nullptr);
        player->transform().SetPosition(position);
        EXPECT_TRUE(session->server->Spawn(player->gameObject()));
        PhysicsWorld::Of(server()).SyncTransforms();
        return player;
    }
    // Puts one of `item` (with that ammunition loaded) into hotbar slot `index`.
    void Hold(Player& player, const std::string& item, int32_t index = 0, int32_t ammo = 0) {
        Item value(Definition(item));
        value.ammo = ammo;
        player.hotbar->slots.Set(index, ItemSlot{value, 1});
    }
    // A shipped tree: a harvestable with 100 health, no defence. Every weapon
    // is tried on it, so it takes every hit, where the shipped one wants an axe.
    GameObject* Tree(Vector3 position) {
        GameObject* tree = server().Instantiate("Tree", position);
        EXPECT_NE(tree, nullptr);
        if (auto* resource = tree ? tree->GetComponent<Harvestable>() : nullptr)
            resource->toolCategory.clear();
        if (tree) session->server->Spawn(*tree);
        PhysicsWorld::Of(server()).SyncTransforms();
        return tree;
    }
};

// Only for objects that carry a Health, since the component is used without a null test.
inline int32_t HealthOf(GameObject& object) {
    return object.GetComponent<Health>()->current();
}

}  // namespace kestrow::testing
