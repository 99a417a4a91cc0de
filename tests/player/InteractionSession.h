#pragma once
// A dedicated server and client worlds over real loopback sockets with
// shipped Survivors standing on a floor, for using things in the world: each
// client has its input, and a test places a player (on the server and on its
// owner alike) and presses keys between frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SurvivorSession.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputService.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/NetSession.h"

namespace kestrow::testing {

// A box collider on the Default layer.
inline GameObject* AddSolidBox(World& world, const std::string& name, Vector3 center,
                               Vector3 size) {
    GameObject* box = world.InstantiateDefinition(
        {{"name", name},
         {"position", {center.x, center.y, center.z}},
         {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}});
    PhysicsWorld::Of(world).SyncTransforms();
    return box;
}

class InteractionSession : public Stepping {
  public:
    using Level = std::function<void(World&)>;

    explicit InteractionSession(int clientCount = 1, Level level = {})
        : Stepping(200), net(clientCount) {
        Prepare(net.serverWorld(), level);
        for (int i = 0; i < clientCount; ++i) {
            Prepare(net.clientWorld(i), level);
            inputs.push_back(&net.clientWorld(i).AddService<InputService>(net.clientWorld(i)));
        }
        EXPECT_TRUE(Start(clientCount));
    }

    NetSession net;
    std::vector<InputService*> inputs;
    std::vector<Player*> servers;  // the server's copy of each client's player
    std::vector<Player*> owns;     // each client's own player

    World& serverWorld() { return net.serverWorld(); }
    World& clientWorld(int i) { return net.clientWorld(i); }
    LogCapture& serverLog() { return net.serverLog(); }
    Player& onServer(int i) { return *servers.at(static_cast<size_t>(i)); }
    Player& own(int i) { return *owns.at(static_cast<size_t>(i)); }

    void Step() override { net.Step(); }

    // Stands player i at `feet` facing `yaw` on both sides, and lets it settle.
    void Place(int i, Vector3 feet, float yaw = 0) {
        for (Player* p : {&onServer(i), &own(i)})
            p->transform().SetPositionAndRotation(feet, math::Euler(0, yaw, 0));
        Steps(5);
    }
    // Holds the keys for one frame of every world.
    void Tap(int i, std::initializer_list<KeyCode> keys) {
        for (KeyCode key : keys)
            inputs.at(static_cast<size_t>(i))->PressKey(key);
        Step();
        for (KeyCode key : keys)
            inputs.at(static_cast<size_t>(i))->ReleaseKey(key);
    }

  private:
    static void Prepare(World& world, const Level& level) {
        AddSolidBox(world, "Floor", {0, -0.5f, 0}, {60, 1, 60});
        if (level) level(world);
    }

    bool Start(int clientCount) {
        if (!net.StartAll()) return false;
        for (int i = 0; i < clientCount; ++i) {
            Player* player = JoinSurvivor(net, i, "Player" + std::to_string(i + 1),
                                          Vector3{static_cast<float>(i) * 10.0f, 0, 0});
            if (!player) return false;
            servers.push_back(player);
            Player* copy = net.AwaitOnClient<Player>(i, player->netId());
            if (!copy) return false;
            owns.push_back(copy);
        }
        Steps(5);
        return true;
    }
};

}  // namespace kestrow::testing
