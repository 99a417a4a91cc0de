#pragma once
// A server world and any number of client worlds over real loopback sockets, each
// with its physics as a game world has it. With no clients it is simply a running
// server to spawn objects on: the vitals tick and damage only where the server runs.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "support/NetSession.h"

namespace kestrow::testing {

// Frames that are a power-of-two fraction of a second keep the clock exact,
// so the n-th recovery tick falls inside n seconds instead of a hair after.
constexpr float kExactFrame = 0.25f;

class VitalsSession : public NetSession {
  public:
    // The physics comes before the network, as a game world adds it.
    explicit VitalsSession(int clientCount = 0)
        : NetSession(clientCount, [](World& world) { PhysicsWorld::Of(world); }),
          clientCount_(clientCount) {
        EXPECT_TRUE(Listen());
    }

    // Every world knows the template, as every process ships the same data.
    void AddTemplate(const nlohmann::json& definition) {
        const std::string name = definition.at("name");
        serverWorld().templates().Add(name, definition);
        for (int i = 0; i < clientCount_; ++i)
            clientWorld(i).templates().Add(name, definition);
    }
    // Adds the template, builds it on the server and spawns it.
    GameObject* Spawn(const nlohmann::json& definition, const Vector3& position = {}) {
        AddTemplate(definition);
        GameObject* object = serverWorld().Instantiate(definition.at("name"), position);
        EXPECT_NE(object, nullptr);
        if (object) EXPECT_TRUE(server->Spawn(*object));
        return object;
    }

    // Connects and readies every client.
    bool JoinAll() {
        for (int i = 0; i < clientCount_; ++i) {
            if (!Connect(i) || !client(i).Ready()) return false;
            if (!StepUntil([&] { return client(i).ready(); })) return false;
        }
        return true;
    }

    // Client i's copy of a server object, waiting for it to arrive.
    using NetSession::AwaitOnClient;
    template <class T>
    T* AwaitOnClient(int i, GameObject* serverObject) {
        return AwaitOnClient<T>(i, serverObject->GetComponent<NetworkIdentity>()->netId());
    }

  private:
    int clientCount_;
};

}  // namespace kestrow::testing
