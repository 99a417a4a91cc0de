/*
 * Hands a client connection's sends, disconnects and log lines to the NetworkServer it belongs to,
 * which chooses between socket and in-memory pipe and applies the cap on log lines.
 */
#include "platform/net/NetworkConnectionToClient.h"

#include "platform/engine/World.h"
#include "platform/net/LocalPipe.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {

NetworkConnectionToClient::NetworkConnectionToClient(NetworkServer& server, int connectionId,
                                                     std::string address,
                                                     std::shared_ptr<LocalPipe> pipe)
    : NetworkConnection(connectionId, std::move(address), server.connectionWriter_,
                        server.world().log()),
      server_(server),
      pipe_(std::move(pipe)) {}

bool NetworkConnectionToClient::SendBytes(std::span<const uint8_t> message) {
    return server_.SendTo(*this, message);
}

void NetworkConnectionToClient::Disconnect() {
    // The server marks an evicted connection disconnected before its socket is reaped; a later
    // call here then does nothing.
    if (!disconnected()) server_.Disconnect(*this);
}

void NetworkConnectionToClient::Log(LogLevel level, std::string_view text) {
    server_.LogFor(*this, level, text);
}

}  // namespace kestrow
