#pragma once
// A dedicated server and clients over real loopback sockets on a flat 80 m
// floor with its navigation mesh, each client's player a shipped Survivor,
// and the shipped Wolf spawned on the server where a test wants it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/Monster.h"
#include "platform/navigation/Navigation.h"
#include "player/MovementWorlds.h"
#include "player/Player.h"

namespace kestrow::testing {

inline void AddNavigableFloor(World& world) {
    AddFloor(world);
    Navigation::Of(world).Rebuild();
}

class MonsterSession : public MovementSession {
  public:
    explicit MonsterSession(int clientCount, const Level& level = AddNavigableFloor)
        : MovementSession(clientCount, level) {
        server.manager->playerTemplate = "Survivor";
        for (MovementPeer& client : clients)
            client.manager->playerTemplate = "Survivor";
    }

    World& serverWorld() { return *server.world; }
    // Client i's player on the server.
    Player* player(int i) {
        NetworkIdentity* own = clients[static_cast<size_t>(i)].manager->client().localPlayer();
        NetworkIdentity* onServer =
            own ? server.manager->server().FindSpawned(own->netId()) : nullptr;
        return onServer ? onServer->GetComponent<Player>() : nullptr;
    }
    // Puts client i's player at `at` on every side at once.
    void Place(int i, Vector3 at) {
        Player* p = player(i);
        p->movement->Warp(at);
        StepUntil(
            [&] {
                return math::Distance(clientCopy<Player>(i, p)->transform().position(), at) < 0.05f;
            },
            50);
        Steps(5);
    }
    Monster* SpawnWolf(Vector3 at) {
        GameObject* wolf = serverWorld().Instantiate("Wolf", at, Quaternion(1, 0, 0, 0));
        EXPECT_TRUE(server.manager->server().Spawn(*wolf));
        return wolf->GetComponent<Monster>();
    }
    // Client i's copy of a server object's component, or null.
    template <class T>
    T* clientCopy(int i, Component* onServer) {
        NetworkIdentity* identity = onServer->gameObject().GetComponent<NetworkIdentity>();
        NetworkIdentity* copy =
            clients[static_cast<size_t>(i)].manager->client().FindSpawned(identity->netId());
        return copy ? copy->GetComponent<T>() : nullptr;
    }
};

}  // namespace kestrow::testing
