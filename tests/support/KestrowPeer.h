#pragma once
// One process of a game test: its world with a data folder of its own, its log, and
// the game's NetworkManager object (manager, login handshake and database) from the
// shipped template, on loopback with a port the system picks. A server, a host and a
// client are all one of these; what they become is what the test starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"

namespace kestrow::testing {

struct KestrowPeer {
    KestrowPeer(const std::string& name, const std::filesystem::path& dataFolder)
        : world(std::make_unique<World>(WorldOptions{.name = name, .dataFolder = dataFolder})),
          log(std::make_unique<LogCapture>(world->log())) {
        GameObject* object = world->Instantiate("NetworkManager");
        EXPECT_NE(object, nullptr);
        manager = object->GetComponent<NetworkManagerKestrow>();
        authenticator = object->GetComponent<NetworkAuthenticatorKestrow>();
        database = object->GetComponent<Database>();
        manager->port = 0;
        manager->networkAddress = "127.0.0.1";
        manager->uiPopup.AddListener([this](const std::string& text) { popups.push_back(text); });
    }
    // The world goes first: its shutdown still reaches the popup texts.
    ~KestrowPeer() { world->Shutdown(); }
    KestrowPeer(const KestrowPeer&) = delete;
    KestrowPeer& operator=(const KestrowPeer&) = delete;

    NetworkServer& server() const { return manager->server(); }
    NetworkClient& client() const { return manager->client(); }
    std::map<std::string, Player*>& onlinePlayers() const { return Player::onlinePlayers(*world); }
    // The client's own player object, or null.
    NetworkIdentity* localPlayer() const { return client().localPlayer(); }

    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    NetworkManagerKestrow* manager = nullptr;
    NetworkAuthenticatorKestrow* authenticator = nullptr;
    Database* database = nullptr;
    std::vector<std::string> popups;
};

}  // namespace kestrow::testing
