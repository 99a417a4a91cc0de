#pragma once
// A server world and client worlds in one process, joined over real loopback
// sockets and stepped in turn on their virtual clocks. Conditions are polled
// frame by frame up to a cap; nothing waits in real time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NetTestComponents.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkServer.h"
#include "FrameStep.h"

namespace kestrow::testing {

constexpr int kFrameCap = 500;

// The templates every world of a test knows.
inline void AddTestTemplates(World& world) {
    auto networked = [](std::vector<std::string> types) {
        nlohmann::json components = nlohmann::json::array({{{"type", "NetworkIdentity"}}});
        for (auto& type : types)
            components.push_back({{"type", type}});
        return components;
    };
    world.templates().Add("Creature",
                          {{"name", "Creature"}, {"components", networked({"NetTestCreature"})}});
    world.templates().Add(
        "Ghost",
        {{"name", "Ghost"}, {"components", networked({"NetTestCreature", "NetTestVisibility"})}});
    world.templates().Add(
        "Mover",
        {{"name", "Mover"}, {"components", networked({"NetTestCreature", "NetTestMover"})}});
    world.templates().Add("Rock", {{"name", "Rock"}});
}

struct Side {
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
};

inline Side MakeWorld(const std::string& name) {
    Side side{std::make_unique<World>(WorldOptions{.name = name}), nullptr};
    side.log = std::make_unique<LogCapture>(side.world->log());
    AddTestTemplates(*side.world);
    return side;
}

class NetSession {
  public:
    explicit NetSession(int clientCount) : server_(MakeWorld("server")) {
        server = &server_.world->AddService<NetworkServer>(*server_.world);
        for (int i = 0; i < clientCount; ++i) {
            clients_.push_back(MakeWorld("client" + std::to_string(i + 1)));
            World& world = *clients_.back().world;
            clients.push_back(&world.AddService<NetworkClient>(world));
        }
    }

    NetworkServer* server = nullptr;
    std::vector<NetworkClient*> clients;

    World& serverWorld() { return *server_.world; }
    World& clientWorld(int i) { return *clients_[static_cast<size_t>(i)].world; }
    LogCapture& serverLog() { return *server_.log; }
    LogCapture& clientLog(int i) { return *clients_[static_cast<size_t>(i)].log; }

    // One frame of every world: the server first, then each client.
    void Step() {
        server_.world->Step(kFrame);
        for (auto& side : clients_)
            side.world->Step(kFrame);
    }
    template <class Done>
    bool StepUntil(Done done, int cap = kFrameCap) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void StepFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame)
            Step();
    }

    bool Listen() { return server->Listen(0); }
    // Connects client i and waits until both sides see the connection.
    bool Connect(int i) {
        const size_t before = server->connections().size();
        if (!clients[static_cast<size_t>(i)]->Connect("127.0.0.1", server->port())) return false;
        return StepUntil([&] {
            return clients[static_cast<size_t>(i)]->isConnected() &&
                   server->connections().size() > before;
        });
    }
    // Readies client i and waits until it holds every object it observes.
    bool Ready(int i) {
        NetworkClient& client = *clients[static_cast<size_t>(i)];
        if (!client.Ready()) return false;
        return StepUntil([&] {
            NetworkConnectionToClient* connection = server->FindConnection(i + 1);
            return connection && connection->isReady() &&
                   client.objects().spawned().size() == connection->observing().size();
        });
    }
    bool StartAll() {
        if (!Listen()) return false;
        for (size_t i = 0; i < clients.size(); ++i)
            if (!Connect(static_cast<int>(i)) || !Ready(static_cast<int>(i))) return false;
        return true;
    }

    // The server's connection of client i (connections are numbered from 1).
    NetworkConnectionToClient& connectionOf(int i) { return *server->FindConnection(i + 1); }

    GameObject* SpawnOnServer(const std::string& templateName,
                              NetworkConnectionToClient* owner = nullptr) {
        GameObject* object = serverWorld().Instantiate(templateName);
        EXPECT_NE(object, nullptr);
        if (object) EXPECT_TRUE(server->Spawn(*object, owner));
        return object;
    }
    template <class T = NetTestCreature>
    T* OnServer(GameObject* object) {
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Client i's copy of the object with that net id, or null.
    template <class T = NetTestCreature>
    T* OnClient(int i, uint32_t netId) {
        NetworkIdentity* identity = clients[static_cast<size_t>(i)]->FindSpawned(netId);
        return identity ? identity->GetComponent<T>() : nullptr;
    }
    template <class T = NetTestCreature>
    T* AwaitOnClient(int i, uint32_t netId) {
        StepUntil([&] { return OnClient<T>(i, netId) != nullptr; });
        return OnClient<T>(i, netId);
    }

  private:
    Side server_;
    std::vector<Side> clients_;
};

}  // namespace kestrow::testing
