/*
 * Connects the world's server and client services to this component. A start copies the settings
 * into both services and points their callbacks at the virtual moments; with an authenticator set,
 * a new connection passes through it before the connect moment runs. The mode is worked out from
 * the two services whenever it is asked for, so it cannot drift from what they are doing. Stopping
 * takes off the authenticator listeners that starting put on, and a host brings its server up
 * before its client and takes them down in the opposite order.
 */
#include "platform/net/NetworkManager.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkAuthenticator.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/NetworkStartPosition.h"
#include "platform/net/messages/SceneMsg.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkManager) {
    type.Field("networkAddress", &NetworkManager::networkAddress);
    type.Field("port", &NetworkManager::port);
    type.Field("serverMaxMessageSize", &NetworkManager::serverMaxMessageSize);
    type.Field("clientMaxMessageSize", &NetworkManager::clientMaxMessageSize);
    type.Field("serverMaxMessagesPerUpdate", &NetworkManager::serverMaxMessagesPerUpdate);
    type.Field("clientMaxMessagesPerUpdate", &NetworkManager::clientMaxMessagesPerUpdate);
    type.Field("noDelay", &NetworkManager::noDelay);
    type.Field("socketBufferSize", &NetworkManager::socketBufferSize);
    type.Field("maxConnections", &NetworkManager::maxConnections);
    type.Field("maxUnauthenticatedPerAddress", &NetworkManager::maxUnauthenticatedPerAddress);
    type.Field("maxUnauthenticated", &NetworkManager::maxUnauthenticated);
    type.Field("maxLogLinesPerConnection", &NetworkManager::maxLogLinesPerConnection);
    type.Field("maxLogLinesPerAddress", &NetworkManager::maxLogLinesPerAddress);
    type.Field("playerTemplate", &NetworkManager::playerTemplate);
    type.Field("autoCreatePlayer", &NetworkManager::autoCreatePlayer);
    type.Field("spawnTemplates", &NetworkManager::spawnTemplates);
    type.Field("playerSpawnMethod", &NetworkManager::playerSpawnMethod);
    type.Ref("authenticator", &NetworkManager::authenticator);
}

NetworkManager* NetworkManager::Of(World& world) {
    return world.FindObjectOfType<NetworkManager>(true);
}

// The services exist as long as the world; the manager only starts and stops them.
void NetworkManager::Awake() {
    // Looked up before being added, so a service the world already has is reused. The world owns
    // both; the pointers here are borrowed.
    server_ = world().service<NetworkServer>();
    if (!server_) server_ = &world().AddService<NetworkServer>(world());
    client_ = world().service<NetworkClient>();
    if (!client_) client_ = &world().AddService<NetworkClient>(world());
}

void NetworkManager::OnDestroy() {
    // The client goes first, so on a host it leaves while the server still runs. The null checks
    // cover a manager destroyed before Awake, and the active checks avoid StopServer's warning.
    if (client_ && client_->active()) StopClient();
    if (server_ && server_->active()) StopServer();
}

NetworkManagerMode NetworkManager::mode() const {
    // Missing services count as inactive, so before Awake the mode is Offline.
    const bool serving = server_ && server_->active();
    const bool connected = client_ && client_->active();
    if (serving && connected) return NetworkManagerMode::Host;
    if (serving) return NetworkManagerMode::ServerOnly;
    return connected ? NetworkManagerMode::ClientOnly : NetworkManagerMode::Offline;
}

// Runs at the start of a server or client, so a field changed during a session takes effect at the
// next start. A host runs it twice with the same fields.
void NetworkManager::ApplySettings() {
    // One setting serves two limits: the socket's buffer size and the bytes that may wait to be
    // sent.
    const size_t pending = static_cast<size_t>(socketBufferSize);
    TransportSettings& serverSide = server_->settings();
    serverSide.maxMessageSize = serverMaxMessageSize;
    serverSide.maxMessagesPerUpdate = serverMaxMessagesPerUpdate;
    serverSide.noDelay = noDelay;
    serverSide.socketBufferSize = socketBufferSize;
    serverSide.maxPendingSendBytes = pending;
    TransportSettings& clientSide = client_->settings();
    clientSide.maxMessageSize = clientMaxMessageSize;
    clientSide.maxMessagesPerUpdate = clientMaxMessagesPerUpdate;
    clientSide.noDelay = noDelay;
    clientSide.socketBufferSize = socketBufferSize;
    clientSide.maxPendingSendBytes = pending;
    server_->maxConnections = maxConnections;
    server_->maxUnauthenticatedPerAddress = maxUnauthenticatedPerAddress;
    server_->maxUnauthenticated = maxUnauthenticated;
    server_->maxLogLinesPerConnection = maxLogLinesPerConnection;
    server_->maxLogLinesPerAddress = maxLogLinesPerAddress;
}

// Returns false before touching callbacks or listeners, so a failed start leaves no wiring to
// undo.
bool NetworkManager::ListenAndSetUpServer() {
    ApplySettings();
    // The range is checked before the cast, which would wrap: 70000 would become port 4464.
    if (port < 0 || port > 65535 ||
        !server_->Listen(static_cast<uint16_t>(port), serverBindAddress))
        return false;
    // With an authenticator the connection stays unauthenticated until onServerAuthenticated
    // fires, and the listener added below then calls OnServerAuthenticated. Without one that step
    // happens at once.
    server_->onConnected = [this](NetworkConnectionToClient& connection) {
        if (authenticator) {
            authenticator->OnServerAuthenticate(connection);
        } else {
            OnServerAuthenticated(connection);
        }
    };
    server_->onDisconnected = [this](NetworkConnectionToClient& c) { OnServerDisconnect(c); };
    server_->onReady = [this](NetworkConnectionToClient& c) { OnServerReady(c); };
    server_->onAddPlayer = [this](NetworkConnectionToClient& c) { OnServerAddPlayer(c); };
    if (authenticator) {
        // The listener id is kept because StopServer needs it; without the removal a restart would
        // leave two listeners and OnServerConnect would run twice for a login.
        serverAuthListener_ = authenticator->onServerAuthenticated.AddListener(
            [this](NetworkConnectionToClient& c) { OnServerAuthenticated(c); });
        authenticator->OnStartServer();
    }
    return true;
}

void NetworkManager::SetUpClient() {
    ApplySettings();
    client_->onConnected = [this] {
        if (authenticator) {
            authenticator->OnClientAuthenticate();
        } else {
            // Nobody else vouches for the connection when there is no authenticator, so it is
            // marked here, before the moment that sends the first requests.
            client_->connection()->SetAuthenticated(true);
            OnClientConnect();
        }
    };
    client_->onDisconnected = [this] { OnClientDisconnect(); };
    client_->onNotReady = [this] { OnClientNotReady(); };
    client_->onSceneMessage = [this](const std::string& sceneName) {
        // A host shares its world with the server, which loaded the scene before sending the
        // message, and a client already in the scene need not load it again. The moment below runs
        // in these cases too, because the server made its clients not ready.
        const SceneInfo* active = world().scenes().active();
        if (!client_->isHost() && (!active || active->name != sceneName))
            world().scenes().Load(sceneName);
        OnClientSceneChanged();
    };
    if (authenticator) {
        clientAuthListener_ = authenticator->onClientAuthenticated.AddListener(
            [this](NetworkConnection&) { OnClientConnect(); });
        authenticator->OnStartClient();
    }
}

bool NetworkManager::StartServer() {
    if (isNetworkActive()) {
        world().log().Warning("StartServer: the network is already active");
        return false;
    }
    if (!CanStartServer() || !ListenAndSetUpServer()) return false;
    // Runs before the scene objects are spawned, so handlers and state an override sets up are
    // there when they appear.
    OnStartServer();
    server_->SpawnSceneObjects();
    return true;
}

bool NetworkManager::StartClient() {
    if (isNetworkActive()) {
        world().log().Warning("StartClient: the network is already active");
        return false;
    }
    // Callbacks are in place before Connect. OnStartClient runs before the port check, so a
    // failure goes through StopClient, which removes the listener and pairs the moment with
    // OnStopClient.
    SetUpClient();
    OnStartClient();
    if (port < 0 || port > 65535 ||
        !client_->Connect(networkAddress, static_cast<uint16_t>(port))) {
        StopClient();
        return false;
    }
    return true;
}

bool NetworkManager::StartHost() {
    if (isNetworkActive()) {
        world().log().Warning("StartHost: the network is already active");
        return false;
    }
    // The server is listening and its scene objects are spawned before the client is set up, as
    // ConnectLocalClient turns down a server that is not active.
    if (!CanStartServer() || !ListenAndSetUpServer()) return false;
    OnStartHost();
    OnStartServer();
    server_->SpawnSceneObjects();
    SetUpClient();
    OnStartClient();
    return client_->ConnectLocal(*server_);
}

void NetworkManager::StopHost() {
    if (mode() != NetworkManagerMode::Host) {
        world().log().Warning("StopHost: this world is not a host");
        return;
    }
    // Runs while both sides are still active; the client then leaves before its server stops.
    OnStopHost();
    StopClient();
    StopServer();
}

void NetworkManager::StopServer() {
    if (!server_->active()) {
        world().log().Warning("StopServer: the server is not running");
        return;
    }
    if (authenticator) {
        authenticator->onServerAuthenticated.RemoveListener(serverAuthListener_);
        authenticator->OnStopServer();
    }
    // Overrides still find the server active with its connections in place; Stop clears them
    // without calling OnServerDisconnect.
    OnStopServer();
    server_->Stop();
    // Round robin begins at the first position again in the next session.
    nextStartPosition_ = 0;
}

// Disconnecting makes the client report the disconnect (OnClientDisconnect),
// whose base calls StopClient again: the flag stops that second round.
void NetworkManager::StopClient() {
    if (stoppingClient_) return;
    stoppingClient_ = true;
    if (authenticator) {
        authenticator->onClientAuthenticated.RemoveListener(clientAuthListener_);
        authenticator->OnStopClient();
    }
    OnStopClient();
    client_->Disconnect();
    stoppingClient_ = false;
}

void NetworkManager::OnServerAuthenticated(NetworkConnectionToClient& connection) {
    // Set before OnServerConnect, so an override sees a connection that counts as authenticated.
    connection.SetAuthenticated(true);
    OnServerConnect(connection);
}

void NetworkManager::OnServerReady(NetworkConnectionToClient& connection) {
    server_->SetClientReady(connection);
}

void NetworkManager::OnServerAddPlayer(NetworkConnectionToClient& connection) {
    if (playerTemplate.empty()) {
        world().log().Error("OnServerAddPlayer: the manager has no player template");
        return;
    }
    // Without a start position the player appears at the origin.
    Transform* start = GetStartPosition();
    GameObject* player =
        world().Instantiate(playerTemplate, start ? start->position() : Vector3(0, 0, 0),
                            start ? start->rotation() : Quaternion(1, 0, 0, 0));
    // A player the server turns down is destroyed at once, so no ownerless object is left in the
    // world.
    if (player && !server_->AddPlayerForConnection(connection, *player)) world().Destroy(player);
}

void NetworkManager::OnServerDisconnect(NetworkConnectionToClient& connection) {
    // The server has already marked the connection disconnected and taken it off its list by the
    // time this runs.
    server_->DestroyPlayerForConnection(connection);
}

void NetworkManager::OnClientConnect() {
    // Ready goes out before the request for a player, and is skipped if an override has already
    // sent it.
    if (!client_->ready()) client_->Ready();
    if (autoCreatePlayer) client_->AddPlayer();
}

void NetworkManager::OnClientDisconnect() {
    StopClient();
}

void NetworkManager::OnClientSceneChanged() {
    if (!client_->ready()) client_->Ready();
    // Unlike after a fresh login, a player may already exist here, and the server answers a second
    // request with a warning only.
    if (autoCreatePlayer && !client_->localPlayer()) client_->AddPlayer();
}

void NetworkManager::ServerChangeScene(const std::string& sceneName) {
    NetworkServer* server = NetworkServer::Active(world(), "ServerChangeScene");
    if (!server) return;
    // Clients are made not ready before the old scene goes; they ask to be ready again once they
    // have handled the scene message.
    for (auto& [id, connection] : server->connections())
        server->SetClientNotReady(*connection);
    if (!world().scenes().Load(sceneName)) return;
    // Spawned before the message is sent, so the new scene's objects are in place when the clients
    // report ready.
    server->SpawnSceneObjects();
    server->SendToAll(SceneMsg{sceneName});
}

Transform* NetworkManager::GetStartPosition() {
    const auto& positions = NetworkStartPosition::All(world());
    if (positions.empty()) return nullptr;
    const int count = static_cast<int>(positions.size());
    int index = 0;
    if (playerSpawnMethod == PlayerSpawnMethod::Random) {
        index = world().random().Range(0, count);
    } else {
        // The modulo comes first because the number of positions may have shrunk since the last
        // call: a stored 4 with 3 positions left gives index 1 and stores 2. At index 2 the next
        // one wraps to 0.
        index = nextStartPosition_ % count;
        nextStartPosition_ = (index + 1) % count;
    }
    return &positions[static_cast<size_t>(index)]->transform();
}

}  // namespace kestrow
