#pragma once
// The client side of the TCP transport: one connection to a server, opened
// without blocking the frame loop (the connect completes during a later Poll).
// Same framing and limits as the server side, with the client's own settings.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/net/Socket.h"
#include "platform/net/TcpStream.h"
#include "platform/net/TransportSettings.h"

namespace kestrow {

class Logger;

class TcpClientTransport {
  public:
    struct Callbacks {
        std::function<void()> onConnected;
        // The view is valid during the call only.
        std::function<void(std::span<const uint8_t> message)> onData;
        // The connect failed or the connection was lost; not after Disconnect().
        std::function<void()> onDisconnected;
    };

    TcpClientTransport(TransportSettings settings, Logger& log);
    TcpClientTransport(const TcpClientTransport&) = delete;
    TcpClientTransport& operator=(const TcpClientTransport&) = delete;

    Callbacks callbacks;
    TransportSettings& settings() { return settings_; }

    // Starts connecting; false (logged) when the address does not resolve.
    bool Connect(const std::string& host, uint16_t port);
    // Closes at once, without a callback; safe from inside onData.
    void Disconnect();
    bool connecting() const { return pending_.valid(); }
    bool connected() const { return stream_ && !stream_->closed(); }

    void Poll();
    // Queues a message; false (logged) when too big or not connected.
    bool Send(std::span<const uint8_t> message);
    void Flush();

  private:
    void FinishConnect();

    TransportSettings settings_;
    Logger& log_;
    Socket pending_;  // a connect in progress
    std::string target_;
    std::unique_ptr<TcpStream> stream_;
    bool polling_ = false;
    bool closeRequested_ = false;
};

}  // namespace kestrow
