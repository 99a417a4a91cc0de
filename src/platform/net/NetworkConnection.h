#pragma once
// One end of a game connection as the layer's users see it: who is on the
// other side, whether they passed the authenticator and are ready for the
// world's objects, their player object, and sending typed messages. The server
// holds a NetworkConnectionToClient per client, a client holds one
// NetworkConnectionToServer; both may run over TCP or, on a host, in memory.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/LifeToken.h"
#include "platform/engine/Logger.h"
#include "platform/net/NetworkMessage.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

class NetworkIdentity;

class NetworkConnection {
  public:
    NetworkConnection(int connectionId, std::string address, NetworkWriter& writer, Logger& log)
        : connectionId_(connectionId), address_(std::move(address)), writer_(writer), log_(log) {}
    virtual ~NetworkConnection() = default;
    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    // 1, 2, 3, ... in the order the server accepted them; 0 for a host's own client.
    int connectionId() const { return connectionId_; }
    const std::string& address() const { return address_; }
    bool isAuthenticated() const { return authenticated_; }
    void SetAuthenticated(bool authenticated) { authenticated_ = authenticated; }
    bool isReady() const { return ready_; }
    // The connection's player object (server: its owner's; client: the local player).
    NetworkIdentity* identity() const { return identity_; }
    bool isLocal() const { return local_; }
    bool disconnected() const { return disconnected_; }
    LifeTokenWeak lifeToken() const { return token_; }

    // Writes id and body and sends them; false (logged) when the message
    // cannot be written or sent. Nothing is sent on a closed connection.
    template <NetworkMessageType M>
    bool Send(const M& message);
    // Sends one already-written message (id and body).
    virtual bool SendBytes(std::span<const uint8_t> message) = 0;
    // Closes the connection; the side it belongs to runs its disconnect handling.
    virtual void Disconnect() = 0;

    // "connection(1)": how log lines name a connection.
    std::string ToString() const { return "connection(" + std::to_string(connectionId_) + ")"; }

  protected:
    friend class NetworkServer;
    friend class NetworkClient;
    friend class ServerObjects;
    friend class ClientObjects;

    Logger& log() const { return log_; }
    void SetReady(bool ready) { ready_ = ready; }
    void SetIdentity(NetworkIdentity* identity) { identity_ = identity; }
    void SetLocal(bool local) { local_ = local; }
    void MarkDisconnected() { disconnected_ = true; }
    // Asks for the line of the flags a send reads, without waiting.
    void PrefetchFlags() const { __builtin_prefetch(&local_); }

  private:
    int connectionId_;
    std::string address_;
    NetworkWriter& writer_;  // shared by the side's connections; used only inside Send
    Logger& log_;
    NetworkIdentity* identity_ = nullptr;
    bool authenticated_ = false;
    bool ready_ = false;
    bool local_ = false;
    bool disconnected_ = false;
    LifeTokenPtr token_ = std::make_shared<LifeToken>();
};

template <NetworkMessageType M>
bool NetworkConnection::Send(const M& message) {
    if (disconnected_) return false;
    writer_.Reset();
    if (!WriteMessage(writer_, message)) {
        log_.Error("Send " + std::string(M::kTypeName) + " to " + ToString() +
                   " failed: " + writer_.error());
        return false;
    }
    return SendBytes(writer_.ToSpan());
}

}  // namespace kestrow
