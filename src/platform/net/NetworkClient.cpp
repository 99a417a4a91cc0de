/*
 * Runs the client's end of a game connection over one of two routes, TCP transport or in-memory
 * pipe, with the same state behind both. Incoming messages from either route pass through Dispatch
 * to the handler table, and from there to the object copies, the clock estimate or the callbacks.
 * Outgoing ones reach SendBytes, which picks the route by whether pipe_ is set. An established
 * connection ends in HandleDisconnect, whichever side closed it.
 */
#include "platform/net/NetworkClient.h"

#include "platform/engine/World.h"
#include "platform/net/GuardedCall.h"
#include "platform/net/LocalPipe.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkServer.h"
#include "platform/net/messages/AddPlayerMsg.h"
#include "platform/net/messages/CommandMsg.h"
#include "platform/net/messages/EntityStateMsg.h"
#include "platform/net/messages/NotReadyMsg.h"
#include "platform/net/messages/ObjectDestroyMsg.h"
#include "platform/net/messages/ObjectHideMsg.h"
#include "platform/net/messages/PingMsg.h"
#include "platform/net/messages/PongMsg.h"
#include "platform/net/messages/ReadyMsg.h"
#include "platform/net/messages/RpcMsg.h"
#include "platform/net/messages/SceneMsg.h"
#include "platform/net/messages/SpawnFinishedMsg.h"
#include "platform/net/messages/SpawnMsg.h"
#include "platform/net/messages/SpawnStartedMsg.h"

namespace kestrow {

// The callbacks capture this and lead to the same methods that EarlyUpdate and ReadLocal call for
// the pipe.
NetworkClient::NetworkClient(World& world)
    : world_(world), transport_(TransportSettings::Client(), world.log()), objects_(*this, world) {
    transport_.callbacks.onConnected = [this] { OnConnectedToServer(); };
    transport_.callbacks.onData = [this](std::span<const uint8_t> message) { Dispatch(message); };
    transport_.callbacks.onDisconnected = [this] { HandleDisconnect(); };
}

NetworkClient::~NetworkClient() {
    Shutdown();
}

NetworkClient* NetworkClient::Active(World& world, std::string_view operation) {
    NetworkClient* client = world.service<NetworkClient>();
    if (client && client->isConnected()) return client;
    world.log().Warning(std::string(operation) + " is client-only: the client is not connected");
    return nullptr;
}

bool NetworkClient::Connect(const std::string& address, uint16_t port) {
    if (active()) {
        world_.log().Warning("Connect: the client is already connected or connecting");
        return false;
    }
    // Shutdown empties the handler table, so registering at each connect lets the client be used
    // again afterwards.
    RegisterBuiltInHandlers();
    time_.Reset();
    // Created before the transport starts, because Dispatch and HandleDisconnect ignore everything
    // while connection_ is null. If the start fails, it is dropped again and the return value
    // alone reports it, without onDisconnected.
    connection_ = std::make_shared<NetworkConnectionToServer>(*this, address, nullptr);
    if (transport_.Connect(address, port)) return true;
    connection_.reset();
    return false;
}

bool NetworkClient::ConnectLocal(NetworkServer& server) {
    if (active()) {
        world_.log().Warning("ConnectLocal: the client is already connected or connecting");
        return false;
    }
    RegisterBuiltInHandlers();
    time_.Reset();
    pipe_ = std::make_shared<LocalPipe>(settings().maxPendingSendBytes);
    connection_ = std::make_shared<NetworkConnectionToServer>(*this, "localhost", pipe_);
    // Both sides share this one pipe. On refusal the connection and the pipe are both dropped, so
    // active() is false again and a later attempt is possible.
    if (!server.ConnectLocalClient(pipe_)) {
        connection_.reset();
        pipe_.reset();
        return false;
    }
    localConnectPending_ = true;  // reported at the next update, as a TCP connect would be
    return true;
}

void NetworkClient::Disconnect() {
    if (!connection_ || disconnecting_) return;
    if (pipe_) {
        pipe_->Close();
    } else {
        transport_.Disconnect();
    }
    // If closing the transport has already reported the disconnect through its callback,
    // connection_ is null by now and this call returns at once, so onDisconnected runs once.
    HandleDisconnect();
}

void NetworkClient::Shutdown() {
    // The destructor calls this again after an earlier Shutdown; by then there is no connection
    // and Disconnect does nothing.
    Disconnect();
    handlers_.Clear();
}

void NetworkClient::HandleDisconnect() {
    if (!connection_ || disconnecting_) return;
    // Stops a Disconnect made while objects are cleared or from within onDisconnected from
    // starting the cleanup a second time.
    disconnecting_ = true;
    const std::shared_ptr<NetworkConnectionToServer> keep = connection_;
    // Marked first, so that anything still holding the connection gets false from Send while the
    // objects are being cleared.
    keep->MarkDisconnected();
    objects_.Clear();
    connection_.reset();
    pipe_.reset();
    connected_ = false;
    localConnectPending_ = false;
    // Called after the state is reset: the callback sees active() and isConnected() as false and
    // connection() as null.
    if (onDisconnected) GuardedCall(world_.log(), "OnClientDisconnect", onDisconnected);
    disconnecting_ = false;
}

void NetworkClient::OnConnectedToServer() {
    connected_ = true;
    // Makes the first ping due at the next NetworkSend instead of one interval later.
    nextPingTime_ = world_.time();
    if (onConnected) {
        GuardedCall(world_.log(), "OnClientConnect", onConnected);
    } else {
        // With onConnected set, authenticating is left to whoever set it; until then, handlers
        // that require authentication do not apply.
        connection_->SetAuthenticated(true);
    }
}

void NetworkClient::RegisterBuiltInHandlers() {
    auto refuse = [this](const char* what) {
        world_.log().Warning(std::string("Closing the connection to the server: ") + what +
                             " could not be applied");
        Disconnect();
    };
    RegisterHandler<SpawnStartedMsg>(
        [this](Connection&, const SpawnStartedMsg&) { objects_.OnSpawnStarted(); });
    RegisterHandler<SpawnFinishedMsg>(
        [this](Connection&, const SpawnFinishedMsg&) { objects_.OnSpawnFinished(); });
    RegisterHandler<SpawnMsg>([this, refuse](Connection&, const SpawnMsg& message) {
        if (!objects_.OnSpawn(message)) refuse("SpawnMsg");
    });
    RegisterHandler<ObjectDestroyMsg>([this](Connection&, const ObjectDestroyMsg& message) {
        objects_.OnRemove(message.netId, true);
    });
    RegisterHandler<ObjectHideMsg>([this](Connection&, const ObjectHideMsg& message) {
        objects_.OnRemove(message.netId, false);
    });
    RegisterHandler<EntityStateMsg>([this, refuse](Connection&, const EntityStateMsg& message) {
        if (!objects_.OnState(message)) refuse("EntityStateMsg");
    });
    RegisterHandler<RpcMsg>([this, refuse](Connection&, const RpcMsg& message) {
        if (!objects_.OnRpc(message)) refuse("RpcMsg");
    });
    RegisterHandler<NotReadyMsg>([this](Connection& connection, const NotReadyMsg&) {
        // The cast holds because Dispatch passes only its own NetworkConnectionToServer. Clearing
        // the flag also lets Ready be called again.
        static_cast<NetworkConnectionToServer&>(connection).SetReady(false);
        if (onNotReady) onNotReady();
    });
    RegisterHandler<SceneMsg>([this](Connection&, const SceneMsg& message) {
        if (onSceneMessage) {
            onSceneMessage(message.sceneName);
        } else if (!world_.scenes().active() ||
                   world_.scenes().active()->name != message.sceneName) {
            world_.scenes().Load(message.sceneName);
        }
    });
    // Registered without the authentication requirement, since pings start as soon as the
    // connection is up.
    RegisterHandler<PongMsg>(
        [this](Connection&, const PongMsg& pong) {
            time_.OnPong(pong.clientTime, pong.serverTime, world_.time());
        },
        false);
}

void NetworkClient::Dispatch(std::span<const uint8_t> message) {
    // A handler may disconnect and reset connection_; this copy keeps the connection alive until
    // the dispatch returns. The check below drops messages that arrive after such a close.
    const std::shared_ptr<NetworkConnectionToServer> keep = connection_;
    if (!keep || keep->disconnected()) return;
    const auto outcome = handlers_.Dispatch(*keep, message);
    if (outcome.result != MessageHandlers<Connection>::Result::Handled) Refuse(outcome);
}

void NetworkClient::Refuse(const MessageHandlers<Connection>::Outcome& outcome) {
    if (MessageHandlers<Connection>::LogRefusal(world_.log(), outcome, "the server",
                                                "Closing the connection to the server: "))
        Disconnect();
}

void NetworkClient::WarnNotConnected(std::string_view messageType) const {
    world_.log().Warning("Send " + std::string(messageType) +
                         " is client-only: the client is not connected");
}

bool NetworkClient::Ready() {
    // HandleDisconnect clears connected_ and connection_ together, so this test also covers the
    // use of connection_ below.
    if (!connected_) {
        world_.log().Warning("Ready is client-only: the client is not connected");
        return false;
    }
    if (connection_->isReady()) {
        world_.log().Warning("Ready: the client is already ready");
        return false;
    }
    connection_->SetReady(true);
    return connection_->Send(ReadyMsg{});
}

bool NetworkClient::AddPlayer() {
    if (!ready()) {
        world_.log().Warning("AddPlayer: the client is not ready");
        return false;
    }
    if (localPlayer()) {
        world_.log().Warning("AddPlayer: the client already has a player");
        return false;
    }
    return connection_->Send(AddPlayerMsg{});
}

double NetworkClient::networkTime() const {
    // A host shares its world with the server, so the world's time needs no estimate.
    return isHost() ? world_.time() : time_.ServerTime(world_.time());
}

bool NetworkClient::SendBytes(std::span<const uint8_t> message) {
    if (!pipe_) return transport_.Send(message);
    // A full queue loses this message only; the connection stays open.
    if (pipe_->Push(LocalPipe::Direction::ToServer, message)) return true;
    world_.log().Error("[Client] Send: the queue to the host's server is full; message dropped");
    return false;
}

// Uses connection_ unchecked: callers must first make sure the client is connected, for instance
// through Active.
void NetworkClient::SendCommand(const NetworkBehaviour& behaviour, int32_t hash,
                                std::span<const uint8_t> arguments) {
    connection_->Send(CommandMsg{behaviour.netId(), behaviour.componentIndex(), hash, arguments});
}

void NetworkClient::EarlyUpdate() {
    if (!connection_) return;
    if (!pipe_) return transport_.Poll();
    // Reported before reading, so onConnected runs ahead of the first message. If it disconnects,
    // pipe_ is null and ReadLocal returns.
    if (localConnectPending_) {
        localConnectPending_ = false;
        OnConnectedToServer();
    }
    ReadLocal();
}

void NetworkClient::ReadLocal() {
    const std::shared_ptr<LocalPipe> pipe = pipe_;
    if (!pipe) return;
    pipe->Drain(LocalPipe::Direction::ToClient,
                [this](std::span<const uint8_t> message) { Dispatch(message); });
    // Checked after draining, so messages queued before the close are still handled. The
    // comparison skips a pipe that a handler has already dropped or replaced.
    if (pipe->closed() && pipe_ == pipe) HandleDisconnect();
}

void NetworkClient::NetworkSend() {
    if (!connected_) return;
    if (world_.time() >= nextPingTime_) SendPing();
    if (!pipe_) transport_.Flush();
}

void NetworkClient::SendPing() {
    // Counted from the actual send, so late frames are not caught up: with an interval of 2, a
    // ping due at 12.0 but sent at 12.03 makes the next due at 14.03.
    nextPingTime_ = world_.time() + pingInterval;
    connection_->Send(PingMsg{world_.time()});
}

}  // namespace kestrow
