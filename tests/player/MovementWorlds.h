#pragma once
// Worlds for movement tests: a player template with everything the movement
// needs (controller, vitals, look, sounds), small levels made of boxes, and
// peers that run it as a host, a dedicated server or clients over real
// loopback sockets, stepped in turn on their virtual clocks. Each peer has the
// engine's plain NetworkManager: a client is given its player on joining, with
// no login.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"
#include "support/Stepping.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"

namespace kestrow::testing {

constexpr float kStep = kFrame;  // one frame is one physics step in these tests

// A capsule 1.8 m tall with a 0.35 m radius, feet at the pivot, like the
// shipped class, with the movement's defaults; dying starts the respawn.
inline nlohmann::json MoverTemplate() {
    return nlohmann::json::parse(R"({
      "name": "Mover", "tag": "Player", "layer": 9,
      "components": [
        {"type": "NetworkIdentity"},
        {"type": "CharacterController", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "Health", "health": "@:Health", "baseHealth": 100,
         "onEmpty": ["@:PlayerRespawning.OnDeath"]},
        {"type": "Endurance", "health": "@:Health", "movement": "@:PlayerMovement"},
        {"type": "Hydration", "health": "@:Health"},
        {"type": "Nutrition", "health": "@:Health"},
        {"type": "Combat"},
        {"type": "AudioSource"},
        {"type": "Animator"},
        {"type": "IKHandling", "look": "@:PlayerLook"},
        {"type": "PlayerMovement", "animator": "@:Animator", "health": "@:Health",
         "controller": "@:CharacterController", "feetAudio": "@:AudioSource",
         "combat": "@:Combat", "look": "@:PlayerLook", "endurance": "@:Endurance",
         "footstepSounds": ["step1", "step2", "step3"], "jumpSound": "jump",
         "landSound": "land"},
        {"type": "PlayerLook", "ik": "@:IKHandling", "movement": "@:PlayerMovement",
         "health": "@:Health", "firstPersonParent": "@Head", "freeLookParent": "@FreeLook"},
        {"type": "PlayerRespawning", "health": "@:Health", "movement": "@:PlayerMovement",
         "onRespawn": ["@:PlayerRespawning.OnRespawn"]}
      ],
      "children": [
        {"name": "Head", "position": [0, 1.6, 0]},
        {"name": "FreeLook", "position": [0, 1.6, 0]}
      ]
    })");
}

// A box collider; a trigger when `tag` names a volume ("Water", "Ladder").
inline GameObject* AddBox(World& world, const std::string& name, Vector3 center, Vector3 size,
                          const std::string& tag = "", Vector3 euler = {0, 0, 0}) {
    nlohmann::json box = {{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}};
    const bool volume = tag == "Water" || tag == "Ladder";
    if (volume) box["isTrigger"] = true;
    nlohmann::json d = {{"name", name},
                        {"position", {center.x, center.y, center.z}},
                        {"rotation", {euler.x, euler.y, euler.z}},
                        {"layer", tag == "Water" ? 4
                                  : volume       ? 2
                                                 : 0},
                        {"components", {box}}};
    if (!tag.empty()) d["tag"] = tag;
    GameObject* object = world.InstantiateDefinition(d);
    PhysicsWorld::Of(world).SyncTransforms();
    return object;
}

// A floor 80 m across whose top is at y = 0.
inline void AddFloor(World& world) {
    AddBox(world, "Floor", {0, -0.5f, 0}, {80, 1, 80});
}

using Level = std::function<void(World&)>;

// One world of a session: its log, input and network manager.
struct MovementPeer {
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    InputService* input = nullptr;
    NetworkManager* manager = nullptr;

    PlayerMovement* localPlayer() const {
        NetworkIdentity* identity = manager->client().localPlayer();
        return identity ? identity->GetComponent<PlayerMovement>() : nullptr;
    }
    // This world's copy of the player with that net id.
    PlayerMovement* copyOf(uint32_t netId) const {
        NetworkIdentity* identity =
            manager->isNetworkActive() && manager->mode() == NetworkManagerMode::ServerOnly
                ? manager->server().FindSpawned(netId)
                : manager->client().FindSpawned(netId);
        return identity ? identity->GetComponent<PlayerMovement>() : nullptr;
    }
    void Hold(KeyCode key) { input->PressKey(key); }
    void Release(KeyCode key) { input->ReleaseKey(key); }
};

inline MovementPeer MakeMovementPeer(const std::string& name, const Level& level) {
    MovementPeer peer;
    peer.world = std::make_unique<World>(WorldOptions{.name = name});
    peer.log = std::make_unique<LogCapture>(peer.world->log());
    World& world = *peer.world;
    PhysicsWorld::Of(world);
    peer.input = &world.AddService<InputService>(world);
    world.templates().Add("Mover", MoverTemplate());
    level(world);
    peer.manager = world.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
    peer.manager->playerTemplate = "Mover";
    peer.manager->port = 0;
    return peer;
}

// A dedicated server and client worlds; each client logs in the plain way
// (ready, add player) and gets a Mover.
class MovementSession : public Stepping {
  public:
    MovementSession(int clientCount, const Level& serverLevel, const Level& clientLevel)
        : Stepping(1000), server(MakeMovementPeer("server", serverLevel)) {
        for (int i = 0; i < clientCount; ++i)
            clients.push_back(MakeMovementPeer("client" + std::to_string(i + 1), clientLevel));
    }
    MovementSession(int clientCount, const Level& level)
        : MovementSession(clientCount, level, level) {}

    MovementPeer server;
    std::vector<MovementPeer> clients;

    bool Start() {
        if (!server.manager->StartServer()) return false;
        for (MovementPeer& client : clients) {
            client.manager->port = server.manager->server().port();
            if (!client.manager->StartClient()) return false;
        }
        const size_t everyone = clients.size();
        return StepUntil([&] {
            for (MovementPeer& client : clients)
                if (!client.localPlayer() ||
                    client.manager->client().objects().spawned().size() < everyone)
                    return false;
            return true;
        });
    }
    void Step() override {
        server.world->Step(frame());
        for (MovementPeer& client : clients)
            client.world->Step(frame());
    }

    PlayerMovement* own(int i) { return clients[static_cast<size_t>(i)].localPlayer(); }
    PlayerMovement* onServer(int i) { return server.copyOf(own(i)->netId()); }
    PlayerMovement* seenBy(int viewer, int owner) {
        return clients[static_cast<size_t>(viewer)].copyOf(own(owner)->netId());
    }
};

// One host world: its own player is the local player on the server.
struct HostScene : ::testing::Test, Stepping {
    HostScene() : Stepping(500) {}

    MovementPeer host;
    PlayerMovement* movement = nullptr;
    CharacterController* cc = nullptr;
    Health* health = nullptr;
    Endurance* endurance = nullptr;

    virtual void Build(World& world) { AddFloor(world); }

    void SetUp() override {
        host = MakeMovementPeer("host", [this](World& world) { Build(world); });
        ASSERT_TRUE(host.manager->StartHost());
        StepUntil([&] { return host.localPlayer() != nullptr; }, 100);
        movement = host.localPlayer();
        ASSERT_NE(movement, nullptr);
        cc = movement->controller;
        health = movement->health;
        endurance = movement->endurance;
        Settle();
    }
    World& world() { return *host.world; }
    Vector3 position() const { return movement->transform().position(); }
    MoveState state() const { return movement->state; }

    void Step() override { host.world->Step(frame()); }
    // Puts the player down there, facing `yaw`, and lets it land.
    void Place(Vector3 at, float yaw = 0) {
        movement->transform().SetPositionAndRotation(at, math::Euler(0, yaw, 0));
        Settle();
    }
    void Settle() {
        StepUntil([&] { return cc->isGrounded() && state() == MoveState::IDLE; }, 200);
    }
    // Presses a key for one frame.
    void Tap(KeyCode key) {
        host.Hold(key);
        Steps(1);
        host.Release(key);
    }
};

}  // namespace kestrow::testing
