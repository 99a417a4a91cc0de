#pragma once
// The client of a world: one connection to a server (over TCP, or in memory
// to the host's own server), the handlers registered per message type, the
// client's copies of the networked objects (ClientObjects) and its estimate
// of the server's clock. A world service: it reads in the receive phase and
// writes (pings, commands, messages) in the send phase.
//
// Whoever runs the client (normally NetworkManager) decides the moments of
// the game through the on... callbacks; left empty, the connection counts as
// authenticated as soon as it is up.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/WorldService.h"
#include "platform/net/ClientObjects.h"
#include "platform/net/MessageHandlers.h"
#include "platform/net/NetworkConnectionToServer.h"
#include "platform/net/NetworkTime.h"
#include "platform/net/NetworkWriter.h"
#include "platform/net/TcpClientTransport.h"

namespace kestrow {

class LocalPipe;
class NetworkBehaviour;
class NetworkServer;
class World;

class NetworkClient : public WorldService {
  public:
    using Connection = NetworkConnection;

    explicit NetworkClient(World& world);
    ~NetworkClient() override;

    // The client of `world` when it is connected; otherwise null, and a
    // warning that `operation` is client-only.
    static NetworkClient* Active(World& world, std::string_view operation);

    World& world() const { return world_; }
    TransportSettings& settings() { return transport_.settings(); }
    // Seconds between two pings, which keep the server clock estimate fresh.
    float pingInterval = 2.0f;

    // Starts connecting; the outcome arrives through onConnected or onDisconnected.
    bool Connect(const std::string& address, uint16_t port);
    // Host: connects to the server of the same world, in memory.
    bool ConnectLocal(NetworkServer& server);
    // Closes the connection and runs the disconnect handling (onDisconnected).
    void Disconnect();
    bool active() const { return connection_ != nullptr; }
    bool isConnecting() const { return connection_ && !connected_; }
    bool isConnected() const { return connected_; }
    bool isHost() const { return connection_ && connection_->isLocal(); }
    bool ready() const { return connection_ && connection_->isReady(); }
    NetworkConnectionToServer* connection() const { return connection_.get(); }
    NetworkIdentity* localPlayer() const { return objects_.localPlayer(); }

    // Tells the server this client wants the world's objects.
    bool Ready();
    // Asks the server for a player object in the standard way.
    bool AddPlayer();

    template <NetworkMessageType M, class F>
    void RegisterHandler(F handler, bool requireAuthentication = true) {
        handlers_.Register<M>(std::move(handler), requireAuthentication);
    }
    template <NetworkMessageType M>
    bool UnregisterHandler() {
        return handlers_.Unregister<M>();
    }
    template <NetworkMessageType M>
    bool Send(const M& message) {
        if (connection_ && connected_) return connection_->Send(message);
        WarnNotConnected(M::kTypeName);
        return false;
    }

    std::function<void()> onConnected;  // the connection is up (before authentication)
    std::function<void()> onDisconnected;
    // The server changed scene; default: the scene is loaded unless it is active.
    std::function<void(const std::string& sceneName)> onSceneMessage;
    std::function<void()> onNotReady;

    const NetworkTime& time() const { return time_; }
    // The server's clock as this client estimates it (a host's is exact).
    double networkTime() const;
    ClientObjects& objects() { return objects_; }
    NetworkIdentity* FindSpawned(uint32_t netId) const { return objects_.Find(netId); }

    void EarlyUpdate() override;
    void NetworkSend() override;
    void Shutdown() override;

    // Plumbing for connections and remote calls.
    bool SendBytes(std::span<const uint8_t> message);
    void SendCommand(const NetworkBehaviour& behaviour, int32_t hash,
                     std::span<const uint8_t> arguments);
    NetworkWriter& argumentWriter() { return arguments_; }

  private:
    friend class NetworkConnectionToServer;

    void RegisterBuiltInHandlers();
    void WarnNotConnected(std::string_view messageType) const;
    void OnConnectedToServer();
    void Dispatch(std::span<const uint8_t> message);
    void Refuse(const MessageHandlers<Connection>::Outcome& outcome);
    void ReadLocal();
    void HandleDisconnect();
    void SendPing();

    World& world_;
    TcpClientTransport transport_;
    MessageHandlers<Connection> handlers_;
    ClientObjects objects_;
    NetworkTime time_;
    std::shared_ptr<NetworkConnectionToServer> connection_;
    std::shared_ptr<LocalPipe> pipe_;
    NetworkWriter connectionWriter_;
    NetworkWriter arguments_;
    NetworkWriter command_;
    double nextPingTime_ = 0;
    bool connected_ = false;
    bool localConnectPending_ = false;
    bool disconnecting_ = false;
};

}  // namespace kestrow
