/*
 * Wraps the system calls on one owned descriptor: Close and move assignment keep it with a single
 * owner, while the address queries turn a failed call into an empty text or port 0.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/net/TransportSettings.h"

namespace kestrow {

namespace {

bool SetInt(int fd, int level, int option, int value) {
    return setsockopt(fd, level, option, &value, sizeof(value)) == 0;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
    // Without this check, assigning a socket to itself would close its descriptor and leave -1.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Socket::Close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 stored, a second Close or the destructor does nothing; otherwise it could close a
    // number the kernel has since handed out again.
    fd_ = -1;
}

bool Socket::ApplyConnectionOptions(const TransportSettings& settings) const {
    // F_SETFL replaces the whole set of flags, so the current ones are read first and kept.
    const int flags = fcntl(fd_, F_GETFL, 0);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    // Buffer sizes are a wish: the kernel caps them silently, which is fine.
    SetInt(fd_, SOL_SOCKET, SO_SNDBUF, settings.socketBufferSize);
    SetInt(fd_, SOL_SOCKET, SO_RCVBUF, settings.socketBufferSize);
    return SetInt(fd_, SOL_SOCKET, SO_KEEPALIVE, 1) &&
           SetInt(fd_, IPPROTO_TCP, TCP_NODELAY, settings.noDelay ? 1 : 0);
}

std::string Socket::PeerAddress() const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        return text;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
    // A dual-stack listener sees IPv4 peers as ::ffff:a.b.c.d; show them plainly.
    std::string result = text;
    constexpr std::string_view kMapped = "::ffff:";
    if (result.starts_with(kMapped) && result.find('.') != std::string::npos)
        result.erase(0, kMapped.size());
    return result;
}

int Socket::LocalPort() const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // For a socket bound to port 0 this gives the port the kernel picked.
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// Call it straight after the failure, before another call can overwrite errno.
std::string LastSocketError() {
    return std::strerror(errno);
}

}  // namespace kestrow
