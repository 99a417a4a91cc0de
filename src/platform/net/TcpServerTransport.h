#pragma once
// The server side of the TCP transport: a listening socket and the accepted
// connections, numbered 1, 2, 3, ... in the order they arrive. Polled from the
// frame loop (no threads): Poll accepts, reads and reports, Flush writes what
// the frame queued. Every limit of TransportSettings is enforced here, with
// the log lines the operators grep for.
#include <sys/epoll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Socket.h"
#include "platform/net/TcpStream.h"
#include "platform/net/TransportSettings.h"

namespace kestrow {

class Logger;

class TcpServerTransport {
  public:
    struct Callbacks {
        // Before any message of the connection.
        std::function<void(int connectionId)> onConnected;
        // The view is valid during the call only.
        std::function<void(int connectionId, std::span<const uint8_t> message)> onData;
        // Also after Disconnect and after a refused frame or failed write.
        std::function<void(int connectionId)> onDisconnected;
    };

    TcpServerTransport(TransportSettings settings, Logger& log);
    ~TcpServerTransport();
    TcpServerTransport(const TcpServerTransport&) = delete;
    TcpServerTransport& operator=(const TcpServerTransport&) = delete;

    Callbacks callbacks;
    TransportSettings& settings() { return settings_; }

    // Listens on every interface; port 0 picks a free one (see port()).
    // `bindAddress`: a numeric IPv4 or IPv6 address to listen on; empty: every interface.
    bool Start(uint16_t port, const std::string& bindAddress = {});
    // Closes every connection without reporting them.
    void Stop();
    bool active() const { return listener_.valid(); }
    uint16_t port() const { return port_; }

    // Accepts waiting connections, reads every readable one, reports closes.
    void Poll();
    // Queues a message; false (logged) when it is too big or the connection is gone.
    bool Send(int connectionId, std::span<const uint8_t> message);
    // Writes every connection's queue; a connection whose socket fails is closed.
    void Flush();
    // Closes at once; reported as disconnected at the next Poll.
    void Disconnect(int connectionId);
    std::string GetAddress(int connectionId) const;
    size_t connectionCount() const { return streams_.size(); }

  private:
    struct Entry {
        std::unique_ptr<TcpStream> stream;
        uint64_t polledIn = 0;  // the Poll that last read it, so it is read once
    };

    bool Listen(uint16_t port);
    bool ListenOn(uint16_t port, const std::string& bindAddress);
    void AcceptAll();
    void ReadReady();
    void ReadOne(int connectionId, Entry& entry);
    void ReapClosed();
    void CloseForWrite(int connectionId, const char* reason);

    TransportSettings settings_;
    Logger& log_;
    Socket listener_;
    Socket epoll_;
    uint16_t port_ = 0;
    int lastConnectionId_ = 0;
    uint64_t pollCount_ = 0;
    std::unordered_map<int, Entry> streams_;
    std::vector<int> backlog_;  // hit the per-update limit: read again next Poll
    std::vector<int> toRead_;
    std::vector<int> closed_;
    std::vector<epoll_event> events_;  // grown on accept, never per poll
};

}  // namespace kestrow
