/*
 * Carries the server's connections from accept to drop and routes their messages. EarlyUpdate
 * polls the transport, whose callbacks accept, dispatch and drop, then applies the login bounds
 * and reads the host client's pipe; NetworkSend replicates object changes and flushes them out.
 * connections_ owns the connections by id, while bySlot_ holds bare pointers by transport slot for
 * the data path, so accepting and dropping must keep the two in step. Closing happens in two
 * stages: a connection is asked to close first and leaves the tables when the transport or the
 * pipe reports it gone. Work on networked objects is passed to objects_.
 */
#include "platform/net/NetworkServer.h"

#include "platform/engine/World.h"
#include "platform/net/GuardedCall.h"
#include "platform/net/LocalPipe.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/messages/AddPlayerMsg.h"
#include "platform/net/messages/CommandMsg.h"
#include "platform/net/messages/PingMsg.h"
#include "platform/net/messages/PongMsg.h"
#include "platform/net/messages/ReadyMsg.h"

namespace kestrow {

NetworkServer::NetworkServer(World& world)
    : world_(world),
      transport_(TransportSettings::Server(), world.log()),
      objects_(*this, world),
      connectionWriter_(),
      broadcast_() {
    // The callbacks capture this, so the server must stay at one address. They pass ids and slots,
    // not pointers, and the server looks the connection up for each event.
    transport_.callbacks.onConnected = [this](int id) { OnTransportConnected(id); };
    transport_.callbacks.onSlotData = [this](int slot, int id, std::span<const uint8_t> message) {
        OnTransportData(slot, id, message);
    };
    transport_.callbacks.onDisconnected = [this](int id) { OnTransportDisconnected(id); };
}

NetworkServer::~NetworkServer() {
    // Ends the session while the members are still alive; does nothing if the server is already
    // stopped.
    Stop();
}

// The gate for server-only operations: null means the warning, which names the operation, has been
// logged, so a caller can just return.
NetworkServer* NetworkServer::Active(World& world, std::string_view operation) {
    NetworkServer* server = world.service<NetworkServer>();
    if (server && server->active()) return server;
    world.log().Warning(std::string(operation) + " is server-only: the server is not running");
    return nullptr;
}

bool NetworkServer::Listen(uint16_t port, const std::string& bindAddress) {
    if (active_) {
        world_.log().Warning("Listen: the server is already running");
        return false;
    }
    // Nothing is changed until the transport has started, so a failed Listen can simply be tried
    // again.
    if (!transport_.Start(port, bindAddress)) return false;
    active_ = true;
    // Registered on each start because Stop clears the handler table, game handlers included.
    RegisterBuiltInHandlers();
    world_.log().Info("Server listening on port " + std::to_string(transport_.port()) +
                      (bindAddress.empty() ? std::string() : " of " + bindAddress));
    return true;
}

void NetworkServer::Stop() {
    if (!active_) return;
    // Cleared first, so a Stop reached again from the work below returns at once.
    active_ = false;
    // Marked before the objects are cleared, so a send attempted during the cleanup is refused by
    // SendShared.
    for (auto& [id, connection] : connections_)
        connection->MarkDisconnected();
    objects_.Clear();
    for (auto& [id, connection] : connections_)
        objects_.ForgetConnection(*connection);
    // Emptied before the transport stops: a disconnect it may still report then finds no
    // connection, and onDisconnected is not called.
    connections_.clear();
    bySlot_.clear();
    evicted_.clear();
    newcomers_.clear();
    // The host's client learns of the stop through the closed pipe.
    if (local_) local_->pipe_->Close();
    local_.reset();
    transport_.Stop();
    handlers_.Clear();
    addressLog_.Flush(world_.log());
}

void NetworkServer::Shutdown() {
    Stop();
}

void NetworkServer::RegisterBuiltInHandlers() {
    handlers_.Register<ReadyMsg>(
        [this](Connection& connection, const ReadyMsg&) {
            if (onReady) {
                onReady(connection);
            } else {
                SetClientReady(connection);
            }
        },
        true);
    handlers_.Register<AddPlayerMsg>(
        [this](Connection& connection, const AddPlayerMsg&) {
            // identity() is the connection's player. A repeated request is logged and ignored, and
            // the connection stays open.
            if (connection.identity()) {
                world_.log().Warning("AddPlayer: there is already a player for " +
                                     connection.ToString());
            } else if (onAddPlayer) {
                onAddPlayer(connection);
            } else {
                world_.log().Warning("AddPlayer: nobody makes player objects on this server");
            }
        },
        true);
    handlers_.Register<CommandMsg>(
        [this](Connection& connection, const CommandMsg& message) {
            // A malformed command costs the client its connection; other results leave it open.
            if (objects_.RunCommand(connection, message) == ServerObjects::CommandResult::Malformed)
                Disconnect(connection);
        },
        true);
    handlers_.Register<PingMsg>(
        [this](Connection& connection, const PingMsg& ping) {
            // Echoing the client's own time lets it measure the round trip without synchronised
            // clocks: sent at 10.00 and back at 10.08 is 80 ms. The server's time comes along.
            connection.Send(PongMsg{ping.clientTime, world_.time()});
        },
        false);
}

NetworkServer::Connection* NetworkServer::FindConnection(int connectionId) const {
    auto it = connections_.find(connectionId);
    return it == connections_.end() ? nullptr : it->second.get();
}

NetworkServer::Connection* NetworkServer::ConnectLocalClient(std::shared_ptr<LocalPipe> pipe) {
    if (!active_ || local_) {
        world_.log().Warning("ConnectLocalClient: the server is not running or has a host client");
        return nullptr;
    }
    // The host's client has no transport slot and is not listed as a newcomer; the bounds on
    // logins pass it by, since preLogin() is false for a local connection.
    local_ = std::make_shared<Connection>(*this, 0, "localhost", std::move(pipe));
    // Set before Accept, so that onConnected already sends through the pipe.
    local_->SetLocal(true);
    Accept(local_);
    return local_.get();
}

void NetworkServer::OnTransportConnected(int connectionId) {
    auto connection = std::make_shared<Connection>(*this, connectionId,
                                                   transport_.GetAddress(connectionId), nullptr);
    // Closed ones wait for the next poll to be reaped; they hold no slot any more.
    const auto open = static_cast<int>(connections_.size() - evicted_.size());
    if (open >= maxConnections) {
        // With both login bounds at 0 no one is closed to make room, and the newcomer is turned
        // away. With either set, RoomFor looks among the connections that have not logged in, from
        // all addresses.
        Connection* victim = maxUnauthenticated > 0 || maxUnauthenticatedPerAddress > 0
                                 ? RoomFor(*connection, false)
                                 : nullptr;
        if (!victim) {
            // Capped per address: a new connection brings a fresh limiter of its own, so a cap per
            // connection would not hold back a client that keeps reconnecting.
            LogForAddress(transport_.GetAddress(connectionId), LogLevel::Warning,
                          "Server full: closing connectionId " + std::to_string(connectionId));
            // It was never put in connections_, so the transport's later report for this id is
            // ignored.
            transport_.Disconnect(connectionId);
            return;
        }
        Evict(*victim, "the server is full");
    }
    const int slot = transport_.SlotOf(connectionId);
    // Slot and table entry are set before Accept because onConnected may send at once, and sending
    // goes by slot.
    connection->transportSlot_ = slot;
    // Grows to reach the slot: slot 5 in a table of 3 makes it 6 long, with null in the gap.
    if (bySlot_.size() <= static_cast<size_t>(slot)) bySlot_.resize(static_cast<size_t>(slot) + 1);
    bySlot_[static_cast<size_t>(slot)] = connection.get();
    Accept(connection);
    // Judged in EnforceBounds after the poll, once any message that arrived along with it has been
    // read.
    newcomers_.push_back(connectionId);
}

void NetworkServer::Accept(const std::shared_ptr<Connection>& connection) {
    // Times, log cap and table entry come before onConnected, whose code may log about the
    // connection, look it up or disconnect it.
    connection->connectedAt_ = world_.time();
    connection->acceptedPoll_ = polls_;
    connection->logLimiter_.SetLinesPerSecond(maxLogLinesPerConnection);
    connections_[connection->connectionId()] = connection;
    if (onConnected) {
        GuardedCall(world_.log(), "OnServerConnect", [&] { onConnected(*connection); });
    } else {
        connection->SetAuthenticated(true);
    }
}

void NetworkServer::OnTransportData(int slot, int connectionId, std::span<const uint8_t> message) {
    Connection* connection =
        static_cast<size_t>(slot) < bySlot_.size() ? bySlot_[static_cast<size_t>(slot)] : nullptr;
    // Slots are reused, so the id must match too: if slot 4 has passed from id 17 to id 23, a late
    // message for 17 is dropped and does not reach 23.
    if (connection && connection->connectionId() == connectionId) Dispatch(*connection, message);
}

void NetworkServer::Dispatch(Connection& connection, std::span<const uint8_t> message) {
    // An evicted connection stays in the tables until it is reaped; what it still sends is
    // ignored.
    if (connection.disconnected()) return;
    // Counted before handling, so a refused message also ends the wait for a first message and
    // renews the idle time.
    ++connection.messagesReceived_;
    connection.lastReceivedAt_ = world_.time();
    const auto outcome = handlers_.Dispatch(connection, message);
    if (outcome.result != MessageHandlers<Connection>::Result::Handled) Refuse(connection, outcome);
}

void NetworkServer::Refuse(Connection& connection,
                           const MessageHandlers<Connection>::Outcome& outcome) {
    using Result = MessageHandlers<Connection>::Result;
    const std::string peer = connection.ToString();
    // Before login an unknown id closes the connection; after login it is logged and tolerated.
    if (outcome.result == Result::UnknownId && !connection.isAuthenticated()) {
        LogFor(connection, LogLevel::Warning,
               "Closing " + peer + ": unknown message id " + std::to_string(outcome.id) +
                   " before it authenticated");
        Disconnect(connection);
        return;
    }
    // Every line goes through the connection's cap; the refusal itself is never skipped.
    bool close = false;
    if (connection.logLimiter_.Admit(world_.log(), world_.time(), peer)) {
        close = MessageHandlers<Connection>::LogRefusal(world_.log(), outcome, peer,
                                                        "Closing " + peer + ": ");
    } else {
        // The line is over the cap, so the decision is made here without LogRefusal and has to
        // agree with it: everything but an unknown id closes the connection.
        close = outcome.result != Result::Handled && outcome.result != Result::UnknownId;
    }
    if (close) Disconnect(connection);
}

void NetworkServer::LogFor(Connection& connection, LogLevel level, std::string_view text) {
    connection.logLimiter_.Write(world_.log(), level, text, world_.time(), connection.ToString());
}

void NetworkServer::LogForAddress(const std::string& address, LogLevel level,
                                  std::string_view text) {
    // The cap is read at each line, so a changed setting applies at once; a connection's own cap
    // is fixed when it is accepted.
    addressLog_.SetLinesPerSecond(maxLogLinesPerAddress);
    addressLog_.Write(world_.log(), level, text, world_.time(), address);
}

void NetworkServer::OnTransportDisconnected(int connectionId) {
    auto it = connections_.find(connectionId);
    // Unknown ids are expected here, such as a client turned away from a full server. The host's
    // client is dropped by ReadLocal.
    if (it == connections_.end() || it->second->isLocal()) return;
    Drop(it->second);
}

// Takes its reference by value: erasing the table entry may release the last other one, and the
// connection is needed to the end.
void NetworkServer::Drop(std::shared_ptr<Connection> keep) {
    connections_.erase(keep->connectionId());
    evicted_.erase(keep->connectionId());
    // Cleared only while the entry is still this connection, as the slot may already serve a newer
    // one.
    if (const auto slot = static_cast<size_t>(keep->transportSlot_);
        keep->transportSlot_ >= 0 && slot < bySlot_.size() && bySlot_[slot] == keep.get())
        bySlot_[slot] = nullptr;
    keep->transportSlot_ = -1;
    if (keep == local_) local_.reset();
    keep->MarkDisconnected();
    keep->logLimiter_.Flush(world_.log(), keep->ToString());
    // Forgotten by the objects before the game hears of it, so what onDisconnected destroys is no
    // longer shown to this client.
    objects_.ForgetConnection(*keep);
    if (onDisconnected) {
        GuardedCall(world_.log(), "OnServerDisconnect", [&] { onDisconnected(*keep); });
    } else {
        DestroyPlayerForConnection(*keep);
    }
}

bool NetworkServer::SendTo(Connection& connection, std::span<const uint8_t> message) {
    // A single recipient uses the same path as a broadcast, with a wrapper that lives for this one
    // send.
    Outgoing outgoing(message);
    return SendShared(connection, outgoing);
}

bool NetworkServer::SendShared(Connection& connection, Outgoing& outgoing) {
    if (connection.disconnected()) return false;
    if (!connection.isLocal()) {
        if (outgoing.refused) return false;
        // Framed when the first TCP recipient needs it and reused for the rest: 200 observers cost
        // one framing. A failure is remembered in refused, so it is not tried again for each of
        // them. The host's client gets the unframed message.
        if (!outgoing.framed) outgoing.framed = transport_.Share(outgoing.message);
        outgoing.refused = !outgoing.framed;
        return !outgoing.refused &&
               transport_.SendShared(connection.transportSlot_, outgoing.framed);
    }
    if (connection.pipe_->Push(LocalPipe::Direction::ToClient, outgoing.message)) return true;
    world_.log().Error("[Server] Send: the host client's queue is full; message dropped");
    return false;
}

size_t NetworkServer::PendingBytes(const Connection& connection) const {
    // The host's client has no socket queue, so it never counts as behind.
    return connection.isLocal() ? 0 : transport_.PendingBytes(connection.transportSlot_);
}

// First of three hints for a send loop: the next two read transportSlot_, which this one asks for,
// so they should follow it with some other work between. Skipping them changes speed, not results.
void NetworkServer::PrefetchConnection(const Connection& connection) const {
    connection.PrefetchSendState();
}

void NetworkServer::PrefetchStream(const Connection& connection) const {
    if (connection.transportSlot_ >= 0) transport_.PrefetchStream(connection.transportSlot_);
}

void NetworkServer::PrefetchQueueTail(const Connection& connection) const {
    if (connection.transportSlot_ >= 0) transport_.PrefetchQueueTail(connection.transportSlot_);
}

bool NetworkServer::IsBehind(const Connection& connection) const {
    // Two thresholds keep a connection from flipping between held back and served. With a limit of
    // 1000 bytes it is behind from 501 and caught up at 250 or less; in between neither holds, and
    // the caller keeps its earlier decision.
    return PendingBytes(connection) > transport_.QueueLimit() / 2;
}

bool NetworkServer::HasCaughtUp(const Connection& connection) const {
    return PendingBytes(connection) <= transport_.QueueLimit() / 4;
}

// Only asks for the close. The connection stays in the tables until the transport reports it or
// ReadLocal sees the closed pipe, and Drop does the cleanup then.
void NetworkServer::Disconnect(Connection& connection) {
    if (connection.isLocal()) {
        connection.pipe_->Close();  // both sides see it at their next update
    } else {
        transport_.Disconnect(connection.connectionId());
    }
}

void NetworkServer::EarlyUpdate() {
    if (!active_) return;
    // Raised before the poll, so connections accepted in it carry its number.
    ++polls_;
    transport_.Poll();
    EnforceBounds();
    ReadLocal();
}

// After the poll that accepted them, so a newcomer whose first message came with it
// counts as having spoken.
void NetworkServer::EnforceBounds() {
    if (newcomers_.empty()) return;
    std::vector<int> arrived;
    // Taken out of the list first, so a newcomer is judged once.
    arrived.swap(newcomers_);
    // Counted once per poll and kept up to date, since a burst brings many newcomers.
    std::unordered_map<std::string, int> perAddress;
    int total = 0;
    for (auto& [id, connection] : connections_)
        if (connection->preLogin()) {
            ++perAddress[connection->address()];
            ++total;
        }
    // False when the newcomer itself had to go.
    auto evict = [&](Connection* victim, Connection& newcomer, const std::string& reason) {
        // The counts are lowered before the eviction, so the next newcomer is measured against
        // what is left.
        Connection& gone = victim ? *victim : newcomer;
        --perAddress[gone.address()];
        --total;
        Evict(gone, reason);
        return victim != nullptr;
    };
    for (int id : arrived) {
        Connection* newcomer = FindConnection(id);
        // It may have logged in, been closed or been evicted for an earlier newcomer in the
        // meantime.
        if (!newcomer || !newcomer->preLogin()) continue;
        const std::string address = newcomer->address();
        // If 40 arrive at once from one address with a bound of 32 and none has spoken, RoomFor
        // finds nobody to close, so the first 8 go and the other 32 stay. A newcomer that goes
        // here skips the total bound; one that stays must still meet it.
        if (maxUnauthenticatedPerAddress > 0 &&
            perAddress[address] > maxUnauthenticatedPerAddress &&
            !evict(RoomFor(*newcomer, true), *newcomer,
                   std::to_string(maxUnauthenticatedPerAddress) + " connections from " + address +
                       " have not logged in"))
            continue;
        if (maxUnauthenticated > 0 && total > maxUnauthenticated)
            evict(RoomFor(*newcomer, false), *newcomer,
                  std::to_string(maxUnauthenticated) + " connections have not logged in");
    }
}

// Whom to close so that `newcomer` may stay, among the connections of the scope that
// have not logged in. Never one still waiting for its first message: accepted in this
// poll or the one before with nothing read yet, as an honest login may be on its way.
// First the suspects: those whose login was refused (they only wait for their client to
// hang up), then those that sent nothing although they had the time; of each, those of
// the address holding the most connections first, then the longest idle. When there is none,
// then in all (not per address) the longest idle of the address that holds the most,
// if it holds more than the newcomer's address with the newcomer; so a few addresses
// with waiting logins cannot crowd out another one either. Null: the newcomer goes.
NetworkServer::Connection* NetworkServer::RoomFor(const Connection& newcomer,
                                                  bool sameAddressOnly) {
    std::unordered_map<std::string, int> counts;
    std::vector<Connection*> candidates;
    for (auto& [id, connection] : connections_) {
        if (!connection->preLogin() || connection.get() == &newcomer) continue;
        if (sameAddressOnly && connection->address() != newcomer.address()) continue;
        // Connections still waiting for a first message count towards their address although they
        // cannot be chosen.
        ++counts[connection->address()];
        if (!WaitingForFirstMessage(*connection)) candidates.push_back(connection.get());
    }
    // Refused before silent (a silent one may be a slow client), then more connections
    // of its address, then idle longer: a worse one.
    auto worse = [&](const Connection* a, const Connection* b) {
        if (a->loginRefused() != b->loginRefused()) return a->loginRefused();
        const int ca = counts[a->address()], cb = counts[b->address()];
        // An earlier idleSince means idle for longer. An address with 5 connections yields before
        // one with 2, however recently it spoke.
        return ca != cb ? ca > cb : a->idleSince() < b->idleSince();
    };
    Connection* suspect = nullptr;
    Connection* spoken = nullptr;
    for (Connection* c : candidates) {
        // One pass fills both picks: refused or silent connections compete for suspect, the others
        // for spoken.
        Connection*& pick = c->loginRefused() || c->messagesReceived() == 0 ? suspect : spoken;
        if (!pick || worse(c, pick)) pick = c;
    }
    // Within one address a connection that has spoken is never closed for a newcomer; without a
    // suspect the newcomer goes.
    if (suspect || sameAddressOnly || !spoken) return suspect;
    // The newcomer's address with the newcomer; a tie keeps those who came first.
    const auto mine = counts.find(newcomer.address());
    // If the newcomer's address already has 2, this is 3, and the other address needs at least 4
    // to lose one.
    const int newcomers = (mine == counts.end() ? 0 : mine->second) + 1;
    return counts[spoken->address()] > newcomers ? spoken : nullptr;
}

bool NetworkServer::WaitingForFirstMessage(const Connection& connection) const {
    // Accepted in poll 7 with nothing read, it is waiting in polls 7 and 8 and no longer in poll
    // 9.
    return connection.messagesReceived() == 0 && connection.acceptedPoll_ + 1 >= polls_;
}

void NetworkServer::Evict(Connection& victim, const std::string& reason) {
    // One limiter shared by all evictions, so a burst of them cannot fill the log.
    boundsLog_.SetLinesPerSecond(maxLogLinesPerConnection);
    boundsLog_.Write(world_.log(), LogLevel::Info,
                     "Closing " + victim.ToString() + " (" + victim.address() + "): " + reason,
                     world_.time(), "connection bounds");
    victim.MarkDisconnected();  // so the next newcomer does not count it again
    // Still in connections_ until Drop removes it from both; the check for a full server subtracts
    // these.
    evicted_.insert(victim.connectionId());
    // Goes straight to the transport, because the connection's own Disconnect does nothing once it
    // is marked.
    transport_.Disconnect(victim.connectionId());
}

void NetworkServer::ReadLocal() {
    if (!local_) return;
    // A handler may stop the server and reset local_ during the drain. The copy keeps the
    // connection alive, and the comparison below avoids dropping it a second time.
    const std::shared_ptr<Connection> keep = local_;
    keep->pipe_->Drain(LocalPipe::Direction::ToServer,
                       [&](std::span<const uint8_t> message) { Dispatch(*keep, message); });
    if (keep->pipe_->closed() && local_ == keep) Drop(keep);
}

void NetworkServer::NetworkSend() {
    if (!active_) return;
    // Replicated before the flush, so this update's changes leave with it.
    objects_.Replicate(world_.time());
    transport_.Flush();
}

bool NetworkServer::Spawn(GameObject& object, Connection* owner) {
    if (!active_) {
        world_.log().Warning("Spawn: the server is not running");
        return false;
    }
    return objects_.Spawn(object, owner);
}

void NetworkServer::UnSpawn(GameObject& object) {
    NetworkIdentity* identity = object.GetComponent<NetworkIdentity>();
    // An object without an identity, or one the server has not spawned, is left alone.
    if (identity && identity->isServer()) objects_.UnSpawn(*identity);
}

void NetworkServer::Destroy(GameObject& object) {
    if (!active_) {
        world_.log().Warning("Destroy: the server is not running");
        return;
    }
    // Unspawned while it still exists, since the server needs its identity to let go of it.
    UnSpawn(object);
    world_.Destroy(&object);
}

void NetworkServer::SpawnSceneObjects() {
    if (!active_) {
        world_.log().Warning("SpawnSceneObjects: the server is not running");
        return;
    }
    objects_.SpawnSceneObjects();
}

bool NetworkServer::AddPlayerForConnection(Connection& connection, GameObject& player) {
    if (!active_) {
        world_.log().Warning("AddPlayerForConnection: the server is not running");
        return false;
    }
    return objects_.AddPlayerForConnection(connection, player);
}

void NetworkServer::DestroyPlayerForConnection(Connection& connection) {
    objects_.DestroyPlayerForConnection(connection);
}

void NetworkServer::SetClientReady(Connection& connection) {
    // A connection that has gone must not become ready, or it would be given objects again after
    // they forgot it.
    if (active_ && !connection.disconnected()) objects_.SetClientReady(connection);
}

void NetworkServer::SetClientNotReady(Connection& connection) {
    if (active_) objects_.SetClientNotReady(connection);
}

}  // namespace kestrow
