#pragma once
// The server's side of one client connection, over TCP or, for a host's own
// client, in memory. Beyond NetworkConnection it knows what the client owns and
// observes, which the server needs to clean up when the client goes.
//
// Connections are shared: the server drops its reference when the client
// disconnects, but game code may keep one (a delayed logout) and the objects a
// connection owns keep theirs until they are destroyed.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/LogLimiter.h"
#include "platform/net/NetworkConnection.h"

namespace kestrow {

class LocalPipe;
class NetworkServer;

class NetworkConnectionToClient : public NetworkConnection,
                                  public std::enable_shared_from_this<NetworkConnectionToClient> {
  public:
    // `pipe` is null for a TCP connection.
    NetworkConnectionToClient(NetworkServer& server, int connectionId, std::string address,
                              std::shared_ptr<LocalPipe> pipe);

    bool SendBytes(std::span<const uint8_t> message) override;
    void Disconnect() override;

    // Objects whose owner this connection is (its player among them).
    const std::vector<NetworkIdentity*>& owned() const { return owned_; }
    // Objects this connection currently observes.
    const std::unordered_set<NetworkIdentity*>& observing() const { return observing_; }

    // World time when the server accepted it.
    double connectedAt() const { return connectedAt_; }
    // Messages the server has read from it (any kind, also refused ones).
    uint64_t messagesReceived() const { return messagesReceived_; }
    // Observed objects whose changes were held back while the connection fell
    // behind; each gets its whole state once it has caught up.
    const std::unordered_set<NetworkIdentity*>& heldBack() const { return heldBack_; }
    // Connected and not yet past the authenticator.
    bool preLogin() const { return !isAuthenticated() && !disconnected() && !isLocal(); }
    // The authenticator turned its login down: it only waits for its client to hang up,
    // so it is the first to make room for a newcomer.
    void MarkLoginRefused() { loginRefused_ = true; }
    bool loginRefused() const { return loginRefused_; }
    // World time of the last message read from it; when it arrived if none was.
    double idleSince() const { return messagesReceived_ > 0 ? lastReceivedAt_ : connectedAt_; }
    // A line about what this client caused, within the connection's cap of lines per
    // second (the rest are counted); whatever the client controls decides nothing else.
    void Log(LogLevel level, std::string_view text);

  private:
    friend class NetworkServer;
    friend class ServerObjects;

    // Beside each other and the base's flags: what sending a change to every
    // observer reads, a thousand times a message (see PrefetchSendState).
    NetworkServer& server_;
    int transportSlot_ = -1;  // where the transport keeps its stream; -1: none (host, gone)
    std::unordered_set<NetworkIdentity*> heldBack_;  // a subset of observing_
    std::shared_ptr<LocalPipe> pipe_;
    std::vector<NetworkIdentity*> owned_;
    std::unordered_set<NetworkIdentity*> observing_;
    double connectedAt_ = 0;
    uint64_t messagesReceived_ = 0;
    double lastReceivedAt_ = 0;
    uint64_t acceptedPoll_ = 0;  // the server's poll that accepted it
    bool loginRefused_ = false;
    LogLimiter logLimiter_;  // the server's lines about this connection

    // Asks for the lines of the fields above without waiting.
    void PrefetchSendState() const {
        PrefetchFlags();
        __builtin_prefetch(&transportSlot_);
        __builtin_prefetch(&heldBack_);
        __builtin_prefetch(reinterpret_cast<const char*>(&heldBack_) + sizeof(heldBack_) - 1);
    }
};

}  // namespace kestrow
