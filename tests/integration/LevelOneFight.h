#pragma once
// One client of a dedicated server on the shipped level 1 over loopback: the
// whole level on both sides (terrain, trees, rocks, cabin, the wolves and
// their aggro spheres), real Bullet and Detour, the player a shipped Survivor
// with its starting slots; the client's animators run as in the game. The client aims with its own
// camera and presses the primary button; the server decides.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "level/MonsterSession.h"
#include "platform/animation/AnimationService.h"
#include "platform/input/InputService.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/Camera.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/SurvivorSession.h"

namespace kestrow::testing {

inline void AddLevelOne(World& world) {
    std::ifstream file(std::string(KESTROW_DATA_DIR) + "/scenes/level1.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const nlohmann::json& object : scene["objects"])
        if (object.value("template", "") != "NetworkManager") world.InstantiateDefinition(object);
    PhysicsWorld::Of(world).SyncTransforms();
    Navigation::Of(world).Rebuild();
}

struct LevelOneFight : ::testing::Test {
    MonsterSession session{1, AddLevelOne};
    Player* onServer = nullptr;  // the client's player on the server
    Player* own = nullptr;       // and its own copy

    void SetUp() override {
        // As in the game's client: animator triggers last one frame.
        client().AddService<AnimationService>(client());
        ASSERT_TRUE(session.Start());
        onServer = session.player(0);
        own = session.clientCopy<Player>(0, onServer);
        ASSERT_NE(own, nullptr);
        FillSlots(*onServer->inventory, onServer->inventory->DefaultSlots());
        FillSlots(*onServer->equipment, onServer->equipment->DefaultSlots());
        FillSlots(*onServer->hotbar, onServer->hotbar->DefaultSlots());
        ASSERT_NE(own->look->camera, nullptr) << "the level's main camera";
    }
    World& client() { return *session.clients[0].world; }
    World& server() { return session.serverWorld(); }
    // The server's object of that name in the level, or null.
    GameObject* Named(const std::string& name) {
        for (auto& object : server().objects())
            if (object->name() == name && !object->destroying()) return object.get();
        return nullptr;
    }

    // Puts `weapon` (with `ammo` loaded) into hotbar slot 0, and `rounds` into
    // the first inventory slot when named.
    void Arm(const std::string& weapon, int32_t ammo, const std::string& rounds = "") {
        Item item(*ScriptableItem::dict().FindByName(weapon));
        item.ammo = ammo;
        onServer->hotbar->slots.Set(0, ItemSlot{item, 1});
        ASSERT_TRUE(session.StepUntil([&] { return own->hotbar->slots[0].item.ammo == ammo; }));
        if (!rounds.empty())
            onServer->inventory->slots.Set(
                0, ItemSlot{Item(*ScriptableItem::dict().FindByName(rounds)), 20});
        session.Steps(5);
    }
    // Turns the client's body and camera so the crosshair sits on `point`.
    void AimAt(const Vector3& point) {
        Transform& camera = own->look->camera->transform();
        const Vector3 to = point - camera.position();
        const float yaw = glm::degrees(std::atan2(to.x, to.z));
        const float pitch = glm::degrees(std::atan2(-to.y, glm::length(Vector2(to.x, to.z))));
        own->transform().SetRotation(math::Euler(0, yaw, 0));
        camera.SetLocalRotation(math::Euler(pitch, 0, 0));
        client().Step(kStep);  // the look places its camera after the turn
    }
    // One press of the primary button, for one client frame.
    void Press() {
        InputService& in = *session.clients[0].input;
        in.PressMouseButton(MouseButton::Left);
        session.Step();
        in.ReleaseMouseButton(MouseButton::Left);
    }
};

}  // namespace kestrow::testing
