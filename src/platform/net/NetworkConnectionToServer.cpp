/*
 * Passes a client's sends and disconnects on to its NetworkClient, and does neither once the
 * connection counts as disconnected.
 */
#include "platform/net/NetworkConnectionToServer.h"

#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"

namespace kestrow {

NetworkConnectionToServer::NetworkConnectionToServer(NetworkClient& client, std::string address,
                                                     std::shared_ptr<LocalPipe> pipe)
    : NetworkConnection(0, std::move(address), client.connectionWriter_, client.world().log()),
      client_(client),
      pipe_(std::move(pipe)) {
    // Tests the member pipe_, because the parameter was moved from above and is null by now.
    SetLocal(pipe_ != nullptr);
}

bool NetworkConnectionToServer::SendBytes(std::span<const uint8_t> message) {
    return !disconnected() && client_.SendBytes(message);
}

void NetworkConnectionToServer::Disconnect() {
    if (!disconnected()) client_.Disconnect();
}

}  // namespace kestrow
