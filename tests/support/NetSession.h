#pragma once
// A server world and client worlds in one process with the bare network services
// (no manager, no login), joined over real loopback sockets and stepped in turn on
// their virtual clocks. Every world is made by the same `setUp`, as every process
// ships the same data; conditions are polled frame by frame up to a cap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoggedWorld.h"
#include "Stepping.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"

namespace kestrow::testing {

class NetSession : public Stepping {
  public:
    static constexpr int kFrameCap = 500;

    explicit NetSession(int clientCount, const WorldSetUp& setUp = {})
        : Stepping(kFrameCap), server_(LoggedWorld::Make("server", setUp)) {
        server = &server_.world->AddService<NetworkServer>(*server_.world);
        for (int i = 0; i < clientCount; ++i) {
            clients_.push_back(LoggedWorld::Make("client" + std::to_string(i + 1), setUp));
            World& world = *clients_.back().world;
            clients.push_back(&world.AddService<NetworkClient>(world));
        }
    }

    NetworkServer* server = nullptr;
    std::vector<NetworkClient*> clients;

    World& serverWorld() { return *server_.world; }
    World& clientWorld(int i) { return *clients_.at(static_cast<size_t>(i)).world; }
    LogCapture& serverLog() { return *server_.log; }
    LogCapture& clientLog(int i) { return *clients_.at(static_cast<size_t>(i)).log; }
    NetworkClient& client(int i) { return *clients.at(static_cast<size_t>(i)); }

    // One frame of every world: the server first, then each client.
    void Step() override { Step(frame()); }
    // A frame of another length, for a test that needs a clock without rounding.
    void Step(float dt) {
        server_.world->Step(dt);
        for (LoggedWorld& side : clients_)
            side.world->Step(dt);
    }

    bool Listen() { return server->Listen(0); }
    // Connects client i and waits until both sides see the connection.
    bool Connect(int i) {
        const size_t before = server->connections().size();
        if (!client(i).Connect("127.0.0.1", server->port())) return false;
        return StepUntil(
            [&] { return client(i).isConnected() && server->connections().size() > before; });
    }
    // Readies client i and waits until it holds every object it observes.
    bool Ready(int i) {
        if (!client(i).Ready()) return false;
        return StepUntil([&] {
            NetworkConnectionToClient* connection = server->FindConnection(i + 1);
            return connection && connection->isReady() &&
                   client(i).objects().spawned().size() == connection->observing().size();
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
    template <class T>
    T* OnServer(GameObject* object) {
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Client i's copy of the object with that net id, or null.
    template <class T>
    T* OnClient(int i, uint32_t netId) {
        NetworkIdentity* identity = client(i).FindSpawned(netId);
        return identity ? identity->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* AwaitOnClient(int i, uint32_t netId) {
        StepUntil([&] { return OnClient<T>(i, netId) != nullptr; });
        return OnClient<T>(i, netId);
    }

  private:
    LoggedWorld server_;
    std::vector<LoggedWorld> clients_;
};

}  // namespace kestrow::testing
