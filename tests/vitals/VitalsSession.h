#pragma once
// A server world and any number of client worlds in one process, joined over
// real loopback sockets and stepped in turn on their virtual clocks. With no
// clients it is simply a running server to spawn objects on: the vitals tick
// and damage only where the server runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/PhysicsWorld.h"
#include "FrameStep.h"

namespace kestrow::testing {

// Frames that are a power-of-two fraction of a second keep the clock exact,
// so the n-th recovery tick falls inside n seconds instead of a hair after.
constexpr float kExactFrame = 0.25f;

class VitalsSession {
  public:
    struct Side {
        std::unique_ptr<World> world;
        std::unique_ptr<LogCapture> log;
        NetworkClient* client = nullptr;
    };

    explicit VitalsSession(int clientCount = 0) : server_(MakeSide("server")) {
        server = &server_.world->AddService<NetworkServer>(*server_.world);
        EXPECT_TRUE(server->Listen(0));
        for (int i = 0; i < clientCount; ++i) {
            clients_.push_back(MakeSide("client" + std::to_string(i + 1)));
            Side& side = clients_.back();
            side.client = &side.world->AddService<NetworkClient>(*side.world);
        }
    }

    NetworkServer* server = nullptr;

    World& serverWorld() { return *server_.world; }
    LogCapture& serverLog() { return *server_.log; }
    World& clientWorld(int i) { return *clients_.at(static_cast<size_t>(i)).world; }
    LogCapture& clientLog(int i) { return *clients_.at(static_cast<size_t>(i)).log; }
    NetworkClient& client(int i) { return *clients_.at(static_cast<size_t>(i)).client; }

    // Every world knows the template, as every process ships the same data.
    void AddTemplate(const nlohmann::json& definition) {
        const std::string name = definition.at("name");
        server_.world->templates().Add(name, definition);
        for (auto& side : clients_)
            side.world->templates().Add(name, definition);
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
        for (size_t i = 0; i < clients_.size(); ++i) {
            NetworkClient& c = *clients_[i].client;
            if (!c.Connect("127.0.0.1", server->port())) return false;
            if (!StepUntil([&] { return c.isConnected(); }) || !c.Ready()) return false;
            if (!StepUntil([&] { return c.ready(); })) return false;
        }
        return true;
    }

    // One frame of every world: the server first, then each client.
    void Step(float dt = kFrame) {
        server_.world->Step(dt);
        for (auto& side : clients_)
            side.world->Step(dt);
    }
    void StepFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame)
            Step();
    }
    template <class Done>
    bool StepUntil(Done done, int cap = 500) {
        for (int i = 0; i < cap && !done(); ++i)
            Step();
        return done();
    }

    // Client i's copy of a server object, waiting for it to arrive.
    template <class T>
    T* AwaitOnClient(int i, GameObject* serverObject) {
        const uint32_t netId = serverObject->GetComponent<NetworkIdentity>()->netId();
        auto find = [&]() -> T* {
            NetworkIdentity* copy = client(i).FindSpawned(netId);
            return copy ? copy->gameObject().GetComponent<T>() : nullptr;
        };
        StepUntil([&] { return find() != nullptr; });
        return find();
    }

  private:
    static Side MakeSide(const std::string& name) {
        Side side;
        side.world = std::make_unique<World>(WorldOptions{.name = name});
        side.log = std::make_unique<LogCapture>(side.world->log());
        PhysicsWorld::Of(*side.world);  // before the network, as a game world adds it
        return side;
    }

    Side server_;
    std::vector<Side> clients_;
};

}  // namespace kestrow::testing
