#pragma once
// An owned POSIX socket descriptor, closed on destruction, with the options the
// transport puts on every game connection. Linux only, like the server.
#include <string>
#include <utility>

namespace kestrow {

struct TransportSettings;

class Socket {
  public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void Close();

    // Non-blocking, keep-alive, no-delay as set, both buffers sized as set.
    bool ApplyConnectionOptions(const TransportSettings& settings) const;
    // The peer's address as text ("127.0.0.1"), empty when unknown.
    std::string PeerAddress() const;
    // The local port this socket is bound to, 0 when unknown.
    int LocalPort() const;

  private:
    int fd_ = -1;
};

// The text of errno, for log lines.
std::string LastSocketError();

}  // namespace kestrow
