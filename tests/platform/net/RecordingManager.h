/*
 * Records the callbacks of a network manager as lines of text, so that tests can check which came
 * and in what order. Overrides append their name, with the connection where there is one, and
 * those for ready, add player, disconnect, client connect and scene change then hand over to the
 * base. AddManager builds such a manager with loopback settings, ready to be started.
 */
#pragma once
// A network manager that writes down every moment the layer calls, then does
// what the base does.
#include <string>
#include <vector>

#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkManager.h"

namespace kestrow::testing {

class RecordingManager : public NetworkManager {
  public:
    // Kept in order of arrival and not cleared here, so a manager that is started twice holds the
    // moments of both runs.
    std::vector<std::string> moments;

    // The start and stop moments are only recorded and do not call the base.
    void OnStartServer() override { moments.push_back("OnStartServer"); }
    void OnStopServer() override { moments.push_back("OnStopServer"); }
    void OnStartClient() override { moments.push_back("OnStartClient"); }
    void OnStopClient() override { moments.push_back("OnStopClient"); }
    void OnStartHost() override { moments.push_back("OnStartHost"); }
    void OnStopHost() override { moments.push_back("OnStopHost"); }
    void OnServerConnect(NetworkConnectionToClient& connection) override {
        moments.push_back("OnServerConnect " + connection.ToString());
    }
    void OnServerReady(NetworkConnectionToClient& connection) override {
        // Recording comes before the base call, so a moment that the base sets off in turn is
        // listed after this one.
        moments.push_back("OnServerReady " + connection.ToString());
        NetworkManager::OnServerReady(connection);
    }
    void OnServerAddPlayer(NetworkConnectionToClient& connection) override {
        moments.push_back("OnServerAddPlayer " + connection.ToString());
        NetworkManager::OnServerAddPlayer(connection);
    }
    void OnServerDisconnect(NetworkConnectionToClient& connection) override {
        moments.push_back("OnServerDisconnect " + connection.ToString());
        NetworkManager::OnServerDisconnect(connection);
    }
    void OnClientConnect() override {
        moments.push_back("OnClientConnect");
        NetworkManager::OnClientConnect();
    }
    void OnClientDisconnect() override {
        moments.push_back("OnClientDisconnect");
        NetworkManager::OnClientDisconnect();
    }
    void OnClientSceneChanged() override {
        moments.push_back("OnClientSceneChanged");
        NetworkManager::OnClientSceneChanged();
    }

    // Compares whole entries, so a moment with a connection must be given with it, as in
    // "OnServerConnect connection(1)".
    bool Saw(const std::string& moment) const {
        for (auto& m : moments)
            if (m == moment) return true;
        return false;
    }
};

// A manager in its own object of `world`, listening on a free port.
inline RecordingManager* AddManager(World& world, const std::string& playerTemplate = "Creature") {
    auto* manager = world.CreateObject("NetworkManager")->AddComponent<RecordingManager>();
    // Port 0 lets the system pick a free one. A client has to be given the server's real port
    // after the server has started.
    manager->port = 0;
    manager->networkAddress = "127.0.0.1";
    manager->playerTemplate = playerTemplate;
    return manager;
}

}  // namespace kestrow::testing
