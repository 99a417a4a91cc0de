#pragma once
// A client's connection to its server, over TCP or, on a host, in memory.
#include <memory>
#include <span>

#include "platform/net/NetworkConnection.h"

namespace kestrow {

class LocalPipe;
class NetworkClient;

class NetworkConnectionToServer : public NetworkConnection {
  public:
    // `pipe` is null for a TCP connection.
    NetworkConnectionToServer(NetworkClient& client, std::string address,
                              std::shared_ptr<LocalPipe> pipe);

    bool SendBytes(std::span<const uint8_t> message) override;
    void Disconnect() override;

  private:
    NetworkClient& client_;
    std::shared_ptr<LocalPipe> pipe_;
};

}  // namespace kestrow
