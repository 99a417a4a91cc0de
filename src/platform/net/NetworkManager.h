#pragma once
// The component that runs a world's networking: starts and stops the server,
// the client or the host (both, with the client in memory), owns the address
// and port, the transport settings, the authenticator, the spawnable
// templates and the start positions, and calls the moments below, which a
// game's manager overrides (call the base where the comment says what it does).
//
// Moments, in the order a session meets them:
//   Awake                  on creation: makes the world's server and client
//   OnStartServer          the server listens (register handlers here)
//   OnStartClient          the client starts (register handlers here)
//   OnServerConnect        a connection passed the authenticator
//   OnClientConnect        this client passed it; base: ready + add player
//   OnServerReady          base: spawns the world's objects for the connection
//   OnServerAddPlayer      base: a player from playerTemplate at a start position
//   OnClientSceneChanged   after the server's scene change; base: ready + add player
//   OnServerDisconnect     base: destroys the connection's objects
//   OnClientDisconnect     base: stops the client
//   OnStopClient, OnStopServer, OnStopHost
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/net/TransportSettings.h"

namespace kestrow {

class NetworkAuthenticator;
class NetworkConnection;
class NetworkClient;
class NetworkConnectionToClient;
class NetworkServer;
class Transform;

enum class NetworkManagerMode { Offline, ServerOnly, ClientOnly, Host };
enum class PlayerSpawnMethod { Random, RoundRobin };

class NetworkManager : public Component {
  public:
    // Settings (template fields of the same names).
    std::string networkAddress = "localhost";
    int port = TransportSettings::kDefaultPort;
    // Server and host: the numeric address to listen on; empty: every interface.
    std::string serverBindAddress;
    int serverMaxMessageSize = TransportSettings::kDefaultMaxMessageSize;
    int clientMaxMessageSize = TransportSettings::kDefaultMaxMessageSize;
    int serverMaxMessagesPerUpdate = 100;
    int clientMaxMessagesPerUpdate = 1000;
    bool noDelay = true;
    int socketBufferSize = TransportSettings::kDefaultSocketBufferSize;
    int maxConnections = 1000;
    // Connections that have not logged in yet, from one address and in all (0: no
    // bound). Well below maxConnections, so idle ones never fill the server.
    int maxUnauthenticatedPerAddress = 32;
    int maxUnauthenticated = 250;
    // Server log lines about one connection per second.
    int maxLogLinesPerConnection = 10;
    // Server log lines about the comings and goings of one peer address per second.
    int maxLogLinesPerAddress = 10;
    std::string playerTemplate;
    bool autoCreatePlayer = true;
    std::vector<std::string> spawnTemplates;
    PlayerSpawnMethod playerSpawnMethod = PlayerSpawnMethod::Random;
    NetworkAuthenticator* authenticator = nullptr;

    // The world's manager, or null.
    static NetworkManager* Of(World& world);

    NetworkManagerMode mode() const;
    bool isNetworkActive() const { return mode() != NetworkManagerMode::Offline; }
    NetworkServer& server() const { return *server_; }
    NetworkClient& client() const { return *client_; }

    bool StartServer();
    void StopServer();
    bool StartClient();
    void StopClient();
    bool StartHost();
    void StopHost();
    // Server: every client becomes not ready and follows to the new scene.
    void ServerChangeScene(const std::string& sceneName);
    // The next start position by playerSpawnMethod, or null when there is none.
    Transform* GetStartPosition();

    void Awake() override;
    void OnDestroy() override;

    // Asked before a server or host starts listening; false refuses the start (the
    // override logs why) and nothing of the server is set up.
    virtual bool CanStartServer() { return true; }
    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnStartClient() {}
    virtual void OnStopClient() {}
    virtual void OnStartHost() {}
    virtual void OnStopHost() {}
    virtual void OnServerConnect(NetworkConnectionToClient& connection) {}
    virtual void OnServerReady(NetworkConnectionToClient& connection);
    virtual void OnServerAddPlayer(NetworkConnectionToClient& connection);
    virtual void OnServerDisconnect(NetworkConnectionToClient& connection);
    virtual void OnClientConnect();
    virtual void OnClientDisconnect();
    virtual void OnClientSceneChanged();
    virtual void OnClientNotReady() {}

  private:
    void ApplySettings();
    bool ListenAndSetUpServer();
    void SetUpClient();
    void OnServerAuthenticated(NetworkConnectionToClient& connection);

    NetworkServer* server_ = nullptr;
    NetworkClient* client_ = nullptr;
    int nextStartPosition_ = 0;
    bool stoppingClient_ = false;
    Event<NetworkConnectionToClient&>::ListenerId serverAuthListener_ = 0;
    Event<NetworkConnection&>::ListenerId clientAuthListener_ = 0;
};

}  // namespace kestrow
