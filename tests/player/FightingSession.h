/*
 * Sets up the peers' worlds in its constructor but leaves them offline until Start, which has to
 * return true before the player accessors are used. Start opens the server, hands its port to the
 * clients, steps until each client has joined, and then fills the players' slots on the server.
 * From there a test acts through a client's input or a player's server copy and steps the session
 * to carry the effect across. Each world has its own Player object for the same survivor, and the
 * net id is what ties these copies together.
 */
#pragma once
// Survivors over real loopback sockets: a dedicated server and pure clients,
// or a host, each world with a floor, trees on request and the test weapons
// of FightingArena. Slots are filled on the server once a player exists, as
// the game does when it makes a new character.
#include <memory>
#include <string>
#include <vector>

#include "FightingArena.h"
#include "MovementWorlds.h"
#include "platform/net/NetworkIdentity.h"
#include "player/Player.h"

namespace kestrow::testing {

struct FightingPeer {
    MovementPeer peer;
    // Null while the manager's client side has no local player, which is what Start polls for.
    Player* localPlayer() const {
        NetworkIdentity* identity = peer.manager->client().localPlayer();
        return identity ? identity->GetComponent<Player>() : nullptr;
    }
    // A host's manager has both a server and a client side, so the caller says which spawned
    // objects to search. Null if the id is not spawned there or its object is no Player.
    Player* copyOf(uint32_t netId, bool server) const {
        NetworkIdentity* identity = server ? peer.manager->server().FindSpawned(netId)
                                           : peer.manager->client().FindSpawned(netId);
        return identity ? identity->GetComponent<Player>() : nullptr;
    }
    World& world() { return *peer.world; }
    LogCapture& log() { return *peer.log; }
    InputService& input() { return *peer.input; }
};

class FightingSession : public Stepping {
  public:
    DefinitionFolder definitions;

    // `clientCount` pure clients of a dedicated server, or a host alone.
    explicit FightingSession(int clientCount, bool host = false) : Stepping(1000) {
        CopyShippedItems(definitions);
        definitions
            .Write("test/TestPistol.json",
                   R"({"kind": "RangedRaycastWeaponItem", "category": "WeaponPistol",
                       "damage": 10, "attackRange": 30, "maxDurability": 100,
                       "requiredAmmo": "TestRound", "magazineSize": 30, "reloadTime": 2,
                       "cooldown": 0.5, "emptySound": "click", "successfulUseSound": "shot",
                       "reloadSound": "reload"})")
            .Write("test/TestRound.json",
                   R"({"kind": "AmmoItem", "maxStack": 100, "maxDurability": 0})");
        EXPECT_TRUE(definitions.registry().built());
        server_.peer = Make(host ? "host" : "server");
        // Names count from 1 while client(i) counts from 0, so client(0) is "client1".
        for (int i = 0; i < clientCount; ++i)
            clients_.push_back(FightingPeer{Make("client" + std::to_string(i + 1))});
        host_ = host;
    }

    bool Start() {
        if (host_) {
            if (!server_.peer.manager->StartHost()) return false;
        } else {
            if (!server_.peer.manager->StartServer()) return false;
            for (FightingPeer& client : clients_) {
                // The port is whatever the running server reports, so the server has to be started
                // before this is read.
                client.peer.manager->port = server_.peer.manager->server().port();
                if (!client.peer.manager->StartClient()) return false;
            }
        }
        const bool joined = StepUntil([&] {
            if (host_) return server_.localPlayer() != nullptr;
            // Having its own player is not enough: with two clients, each must also hold at least
            // two spawned objects, so that seenBy has the other's player to find.
            for (FightingPeer& client : clients_)
                if (!client.localPlayer() ||
                    client.peer.manager->client().objects().spawned().size() < clients_.size())
                    return false;
            return true;
        });
        if (!joined) return false;
        for (Player* player : ServerPlayers()) {
            FillSlots(*player->inventory, player->inventory->DefaultSlots());
            FillSlots(*player->equipment, player->equipment->DefaultSlots());
            FillSlots(*player->hotbar, player->hotbar->DefaultSlots());
        }
        // Lets the slots just written on the server reach the clients.
        Steps(5);
        return true;
    }

    FightingPeer& server() { return server_; }
    // How many item uses the server refused so far.
    int UseRejections() {
        // Counts log lines that begin with the refusal text. The count covers the whole session,
        // so a test expecting a second refusal has to look for 2.
        int count = 0;
        for (const std::string& text : server_.log().Texts(LogLevel::Info))
            count += text.rfind("CmdUseItem rejected for: ", 0) == 0 ? 1 : 0;
        return count;
    }
    FightingPeer& client(int i) { return clients_.at(static_cast<size_t>(i)); }
    // Client i's own player, its server copy and how client j sees it.
    Player* own(int i) { return client(i).localPlayer(); }
    Player* onServer(int i) { return server_.copyOf(own(i)->netId(), true); }
    Player* seenBy(int viewer, int owner) {
        return client(viewer).copyOf(own(owner)->netId(), false);
    }
    // Goes through the spawned objects in their container's order, so an index here need not match
    // a client's index.
    std::vector<Player*> ServerPlayers() {
        std::vector<Player*> players;
        for (auto& [netId, identity] : server_.peer.manager->server().objects().spawned())
            if (Player* player = identity->GetComponent<Player>()) players.push_back(player);
        return players;
    }

    void Step() override {
        // The server steps before the clients, so what a client sends during its step is handled
        // in the next round at the earliest.
        server_.world().Step(frame());
        for (FightingPeer& client : clients_)
            client.world().Step(frame());
    }

  private:
    static MovementPeer Make(const std::string& name) {
        MovementPeer peer = MakeMovementPeer(name, [](World& world) { AddFloor(world); });
        peer.manager->playerTemplate = "Survivor";
        return peer;
    }

    FightingPeer server_;
    std::vector<FightingPeer> clients_;
    bool host_ = false;
};

}  // namespace kestrow::testing
