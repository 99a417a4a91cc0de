#pragma once
// The server of a world: listens for clients (and takes a host's own client in
// memory), keeps their connections, dispatches their messages to handlers
// registered per message type and owns the networked objects (ServerObjects).
// A world service: it reads in the receive phase and writes in the send phase.
//
// Whoever runs the server (normally NetworkManager) decides the moments of the
// game through the on... callbacks; left empty, a connection is authenticated
// as soon as it connects, a ready message makes it ready and a disconnect
// destroys its player object.
//
// Bad input from a client never crashes the server: an unknown message id is
// logged and ignored, a message that does not decode, that needs
// authentication the connection lacks, or whose handler fails closes that
// connection with a log line. A connection that has not authenticated yet is
// closed on its first unknown message too: nothing it could say is worth a
// warning per message. Lines about one connection are capped per second
// (LogFor), so a client cannot write the server's log full.
//
// Connections that have not authenticated yet are bounded per address and in
// all. When a newcomer passes a bound, the oldest such connection in that scope
// that has sent nothing is closed (also when the server is full); when every one
// of them has spoken, the oldest of the address holding the most of them, and
// only when that is the newcomer's own address the newcomer. So idle
// connections or waiting logins held open by a few peers cannot lock everyone
// else out.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/KeyedLogLimiter.h"
#include "platform/engine/LogLimiter.h"
#include "platform/engine/WorldService.h"
#include "platform/net/MessageHandlers.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkWriter.h"
#include "platform/net/ServerObjects.h"
#include "platform/net/TcpServerTransport.h"

namespace kestrow {

class LocalPipe;
class World;

class NetworkServer : public WorldService {
  public:
    using Connection = NetworkConnectionToClient;
    using ConnectionCallback = std::function<void(Connection&)>;

    explicit NetworkServer(World& world);
    ~NetworkServer() override;

    // The server of `world` when it is running; otherwise null, and a warning
    // that `operation` is server-only.
    static NetworkServer* Active(World& world, std::string_view operation);

    World& world() const { return world_; }
    // Transport limits; change them before Listen.
    TransportSettings& settings() { return transport_.settings(); }
    // More connections than this are closed as soon as they arrive.
    int maxConnections = 1000;
    // Connections not yet authenticated, from one address and in all; 0: no bound.
    int maxUnauthenticatedPerAddress = 0;
    int maxUnauthenticated = 0;
    // Log lines about one connection per second of world time; 0: no cap.
    int maxLogLinesPerConnection = 10;
    // Log lines about the connections of one peer address (arrivals turned away,
    // departures) per second of world time; 0: no cap.
    int maxLogLinesPerAddress = 10;
    // A connection whose socket does not take what the frames queue falls
    // behind when half of its queue's bound waits (maxPendingSendBytes, or its
    // share of maxTotalPendingSendBytes while all queues together pass that):
    // changes of objects farther
    // than this from its player (or of any object, without a player) are then
    // held back until a quarter is left, and at the limit it is closed. So a
    // slow reader costs the server a bounded queue, and what it keeps getting is
    // what is near it.
    float nearWhileBehind = 12.0f;

    // A line about `connection`, within its per-second cap (the rest are counted).
    void LogFor(Connection& connection, LogLevel level, std::string_view text);
    // A line about a connection's coming or going, within the per-second cap of its
    // peer address: a peer that reopens connections by the million writes a few lines.
    void LogForAddress(const std::string& address, LogLevel level, std::string_view text);

    // Starts the server and listens on `port` (0 picks a free one).
    // `bindAddress`: a numeric address to listen on; empty: every interface.
    bool Listen(uint16_t port, const std::string& bindAddress = {});
    // Closes every connection, unspawns every object, forgets the handlers.
    void Stop();
    bool active() const { return active_; }
    uint16_t port() const { return transport_.port(); }
    // The connection's round trip time as the kernel measures it, in milliseconds;
    // negative for the host's own client and a gone connection.
    double RoundTripMs(int connectionId) const { return transport_.RoundTripMs(connectionId); }
    // Threads that write the connections' queues at the frame's end beside the
    // main thread (see TcpServerTransport::SetFlushWorkers); 0 by default.
    void SetSendWorkers(size_t workers) { transport_.SetFlushWorkers(workers); }
    // Messages and bytes through the sockets since Listen (the host's own client aside).
    const TcpServerTransport::Traffic& traffic() const { return transport_.traffic(); }

    // Connections by id (the host's own client is 0).
    const std::map<int, std::shared_ptr<Connection>>& connections() const { return connections_; }
    Connection* FindConnection(int connectionId) const;
    Connection* localConnection() const { return local_.get(); }
    // Host: takes the host's own client, connected through `pipe`.
    Connection* ConnectLocalClient(std::shared_ptr<LocalPipe> pipe);

    // `handler(connection, message)` for every message of type M.
    template <NetworkMessageType M, class F>
    void RegisterHandler(F handler, bool requireAuthentication = true) {
        handlers_.Register<M>(std::move(handler), requireAuthentication);
    }
    template <NetworkMessageType M>
    bool UnregisterHandler() {
        return handlers_.Unregister<M>();
    }
    // Written once, the same bytes to every (ready) connection.
    template <NetworkMessageType M>
    void SendToAll(const M& message, bool onlyReady = false);

    ConnectionCallback onConnected;     // before authentication
    ConnectionCallback onDisconnected;  // default: DestroyPlayerForConnection
    ConnectionCallback onReady;         // default: SetClientReady
    ConnectionCallback onAddPlayer;     // default: a warning

    // Networked objects (server-only; see ServerObjects).
    bool Spawn(GameObject& object, Connection* owner = nullptr);
    // Removes the object from the network; it stays on the server.
    void UnSpawn(GameObject& object);
    // Unspawns and destroys the object.
    void Destroy(GameObject& object);
    // Spawns the networked objects that came with the scene.
    void SpawnSceneObjects();
    bool AddPlayerForConnection(Connection& connection, GameObject& player);
    void DestroyPlayerForConnection(Connection& connection);
    void SetClientReady(Connection& connection);
    void SetClientNotReady(Connection& connection);
    NetworkIdentity* FindSpawned(uint32_t netId) const { return objects_.Find(netId); }
    ServerObjects& objects() { return objects_; }

    void EarlyUpdate() override;
    void NetworkSend() override;
    void Shutdown() override;

    // One message for many connections: framed at most once, whatever their number.
    struct Outgoing {
        explicit Outgoing(std::span<const uint8_t> bytes) : message(bytes) {}
        std::span<const uint8_t> message;
        TcpServerTransport::Shared framed;
        bool refused = false;  // too big: logged once
    };
    bool SendShared(Connection& connection, Outgoing& outgoing);
    // Bytes queued for `connection` that its socket has not taken yet.
    size_t PendingBytes(const Connection& connection) const;
    // Falling behind; once behind, until it has caught up (see nearWhileBehind).
    bool IsBehind(const Connection& connection) const;
    bool HasCaughtUp(const Connection& connection) const;
    // Hints for a loop that sends to many connections in turn: ask for the
    // connection's own fields some places ahead, for its stream's a few places
    // later (that reads the connection), and for the end of its queue just
    // before (that reads the stream), as ServerObjects::SendChange does.
    void PrefetchConnection(const Connection& connection) const;
    void PrefetchStream(const Connection& connection) const;
    void PrefetchQueueTail(const Connection& connection) const;

    // Plumbing for connections.
    bool SendTo(Connection& connection, std::span<const uint8_t> message);
    void Disconnect(Connection& connection);

  private:
    friend class NetworkConnectionToClient;

    void RegisterBuiltInHandlers();
    void OnTransportConnected(int connectionId);
    void OnTransportData(int slot, int connectionId, std::span<const uint8_t> message);
    void OnTransportDisconnected(int connectionId);
    void Accept(const std::shared_ptr<Connection>& connection);
    void Dispatch(Connection& connection, std::span<const uint8_t> message);
    void Refuse(Connection& connection, const MessageHandlers<Connection>::Outcome& outcome);
    void Drop(std::shared_ptr<Connection> connection);
    void ReadLocal();
    void EnforceBounds();
    Connection* RoomFor(const Connection& newcomer, bool sameAddressOnly);
    bool WaitingForFirstMessage(const Connection& connection) const;
    void Evict(Connection& victim, const std::string& reason);

    World& world_;
    TcpServerTransport transport_;
    MessageHandlers<Connection> handlers_;
    ServerObjects objects_;
    std::map<int, std::shared_ptr<Connection>> connections_;
    std::vector<Connection*> bySlot_;  // the connections by transport slot
    std::shared_ptr<Connection> local_;
    std::unordered_set<int> evicted_;  // closed for room, not yet reaped
    std::vector<int> newcomers_;       // accepted in this poll, checked against the bounds after it
    LogLimiter boundsLog_;             // the lines of closing for room: one per closed connection
    KeyedLogLimiter addressLog_;       // the lines of comings and goings, per peer address
    NetworkWriter connectionWriter_;   // what Connection::Send writes into
    NetworkWriter broadcast_;
    bool active_ = false;
    uint64_t polls_ = 0;  // transport polls since the start, one per frame
};

template <NetworkMessageType M>
void NetworkServer::SendToAll(const M& message, bool onlyReady) {
    broadcast_.Reset();
    if (!WriteMessage(broadcast_, message)) return;
    Outgoing outgoing(broadcast_.ToSpan());
    for (auto& [id, connection] : connections_)
        if (!onlyReady || connection->isReady()) SendShared(*connection, outgoing);
}

}  // namespace kestrow
