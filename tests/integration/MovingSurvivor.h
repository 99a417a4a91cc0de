/*
 * Builds the Survivor template as JSON in memory and registers it in a world, leaving the file on
 * disk as it is. The shipped components first get references to the movement and respawn parts,
 * then those parts and a child object they need are appended. The references go by name, so both
 * halves have to be changed together.
 */
#pragma once
// The shipped Survivor class with the movement, look and respawn components
// added the way the class template should carry them (see the movement notes
// in docs/DESIGN.md), for worlds whose players must walk.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/World.h"

namespace kestrow::testing {

inline nlohmann::json MovingSurvivor() {
    std::ifstream file(std::string(KESTROW_DATA_DIR) + "/templates/Survivor.json");
    // If the file cannot be opened, parse finds no input and throws, so a wrong data folder ends
    // here instead of giving an empty template.
    nlohmann::json survivor = nlohmann::json::parse(file);
    for (nlohmann::json& component : survivor["components"]) {
        const std::string type = component.value("type", "");
        if (type == "Player") component["movement"] = "@:PlayerMovement";
        if (type == "Endurance") component["movement"] = "@:PlayerMovement";
        if (type == "Health" && !component.contains("onEmpty"))
            component["onEmpty"] = nlohmann::json::array();
        // OnDeath goes after whatever handlers the template already lists, so those are kept.
        if (type == "Health") component["onEmpty"].push_back("@:PlayerRespawning.OnDeath");
    }
    const nlohmann::json added = nlohmann::json::parse(R"([
      {"type": "PlayerMovement", "animator": "@:Animator", "health": "@:Health",
       "controller": "@:CharacterController", "feetAudio": "@:AudioSource", "combat": "@:Combat",
       "look": "@:PlayerLook", "endurance": "@:Endurance",
       "footstepSounds": ["footstep", "footstep"], "jumpSound": "footstep", "landSound": "hit"},
      {"type": "PlayerLook", "ik": "@:IKHandling", "movement": "@:PlayerMovement",
       "health": "@:Health", "firstPersonParent": "@Body/Head", "freeLookParent": "@FreeLook",
       "viewBlockingLayers": 4353},
      {"type": "IKHandling", "animator": "@:Animator", "look": "@:PlayerLook"},
      {"type": "Zoom"},
      {"type": "FirstPersonClipping", "look": "@:PlayerLook", "hideRenderers": ["@Body"]},
      {"type": "ShouldersLookAt", "look": "@:PlayerLook"},
      {"type": "PlayerRespawning", "health": "@:Health", "movement": "@:PlayerMovement",
       "onRespawn": ["@:PlayerRespawning.OnRespawn"]}
    ])");
    for (const nlohmann::json& component : added)
        survivor["components"].push_back(component);
    // The freeLookParent of PlayerLook refers to this child by name. The nested braces form one
    // object with a name and the position [0, 1.6, 0].
    survivor["children"].push_back({{"name", "FreeLook"}, {"position", {0, 1.6, 0}}});
    return survivor;
}

inline void AddMovingSurvivor(World& world) {
    world.templates().Add("Survivor", MovingSurvivor());
}

}  // namespace kestrow::testing
