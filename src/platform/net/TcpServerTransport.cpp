#include "platform/net/TcpServerTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/engine/Logger.h"

namespace kestrow {

TcpServerTransport::TcpServerTransport(TransportSettings settings, Logger& log)
    : settings_(settings), log_(log) {}

TcpServerTransport::~TcpServerTransport() {
    Stop();
}

bool TcpServerTransport::Start(uint16_t port, const std::string& bindAddress) {
    if (active()) {
        log_.Warning("[Server] Start: already listening on port " + std::to_string(port_));
        return false;
    }
    if (!(bindAddress.empty() ? Listen(port) : ListenOn(port, bindAddress))) {
        log_.Error("[Server] cannot listen on " +
                   (bindAddress.empty() ? std::string() : bindAddress + " ") + "port " +
                   std::to_string(port) + ": " + LastSocketError());
        listener_.Close();
        return false;
    }
    epoll_ = Socket(epoll_create1(EPOLL_CLOEXEC));
    port_ = static_cast<uint16_t>(listener_.LocalPort());
    lastConnectionId_ = 0;
    return epoll_.valid();
}

// One dual-stack socket takes IPv4 and IPv6 clients alike; where IPv6 is
// missing we fall back to plain IPv4.
bool TcpServerTransport::Listen(uint16_t port) {
    const int one = 1;
    const int zero = 0;
    listener_ = Socket(::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener_.valid()) {
        setsockopt(listener_.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        setsockopt(listener_.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof(zero));
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        if (::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            return ::listen(listener_.fd(), SOMAXCONN) == 0;
        if (errno == EADDRINUSE) return false;
    }
    listener_ = Socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener_.valid()) return false;
    setsockopt(listener_.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return ::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
           ::listen(listener_.fd(), SOMAXCONN) == 0;
}

// One address only, given as digits: a name would need a resolver, and an
// address that is no address must fail here rather than listen somewhere else.
bool TcpServerTransport::ListenOn(uint16_t port, const std::string& bindAddress) {
    const int one = 1;
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, bindAddress.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, bindAddress.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        errno = EINVAL;
        return false;
    }
    listener_ = Socket(::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener_.valid()) return false;
    setsockopt(listener_.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    return ::bind(listener_.fd(), reinterpret_cast<sockaddr*>(&storage), length) == 0 &&
           ::listen(listener_.fd(), SOMAXCONN) == 0;
}

void TcpServerTransport::Stop() {
    streams_.clear();
    backlog_.clear();
    closed_.clear();
    listener_.Close();
    epoll_.Close();
    port_ = 0;
}

void TcpServerTransport::Poll() {
    if (!active()) return;
    ++pollCount_;
    AcceptAll();
    ReadReady();
    ReapClosed();
}

void TcpServerTransport::AcceptAll() {
    for (;;) {
        Socket client(::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // EAGAIN: nobody else waiting; anything else: try next poll
        }
        if (!client.ApplyConnectionOptions(settings_)) continue;
        const int id = ++lastConnectionId_;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u64 = static_cast<uint64_t>(id);
        if (epoll_ctl(epoll_.fd(), EPOLL_CTL_ADD, client.fd(), &event) != 0) continue;
        streams_[id] = Entry{std::make_unique<TcpStream>(std::move(client), settings_)};
        if (events_.size() < streams_.size()) events_.resize(streams_.size() * 2);
        if (callbacks.onConnected) callbacks.onConnected(id);
    }
}

void TcpServerTransport::ReadReady() {
    toRead_.swap(backlog_);
    backlog_.clear();
    if (!events_.empty()) {
        const int ready =
            epoll_wait(epoll_.fd(), events_.data(), static_cast<int>(events_.size()), 0);
        for (int i = 0; i < ready; ++i)
            toRead_.push_back(static_cast<int>(events_[static_cast<size_t>(i)].data.u64));
    }
    for (int id : toRead_) {
        auto it = streams_.find(id);
        if (it == streams_.end() || it->second.polledIn == pollCount_) continue;
        it->second.polledIn = pollCount_;
        ReadOne(id, it->second);
    }
    toRead_.clear();
}

void TcpServerTransport::ReadOne(int id, Entry& entry) {
    TcpStream& stream = *entry.stream;
    if (stream.closed()) return;
    const auto result = stream.Receive([&](std::span<const uint8_t> message) {
        if (callbacks.onData) callbacks.onData(id, message);
    });
    switch (result) {
        case TcpStream::ReceiveResult::Drained:
            return;
        case TcpStream::ReceiveResult::LimitReached:
            backlog_.push_back(id);
            return;
        case TcpStream::ReceiveResult::BadHeader:
            log_.Warning("[Server]: possible allocation attack with a header of: " +
                         std::to_string(stream.badLength()) + " bytes  from connectionId: " +
                         std::to_string(id) + " IP: " + stream.address());
            stream.Close();
            closed_.push_back(id);
            return;
        case TcpStream::ReceiveResult::Closed:
            stream.Close();
            closed_.push_back(id);
            return;
    }
}

void TcpServerTransport::ReapClosed() {
    // A handler may have closed streams of other connections while we read.
    for (auto& [id, entry] : streams_)
        if (entry.stream->closed() &&
            std::find(closed_.begin(), closed_.end(), id) == closed_.end())
            closed_.push_back(id);
    std::sort(closed_.begin(), closed_.end());
    for (int id : closed_) {
        streams_.erase(id);
        if (callbacks.onDisconnected) callbacks.onDisconnected(id);
    }
    closed_.clear();
}

bool TcpServerTransport::Send(int id, std::span<const uint8_t> message) {
    auto it = streams_.find(id);
    if (it == streams_.end() || it->second.stream->closed()) return false;
    switch (it->second.stream->Send(message)) {
        case TcpStream::SendResult::Queued:
            return true;
        case TcpStream::SendResult::TooBig:
            log_.Error("[Server] Send: message too big: " + std::to_string(message.size()) +
                       ". Limit: " + std::to_string(settings_.maxMessageSize));
            return false;
        case TcpStream::SendResult::Overflow:
            CloseForWrite(id, "its send buffer is full");
            return false;
        case TcpStream::SendResult::Closed:
            return false;
    }
    return false;
}

void TcpServerTransport::Flush() {
    for (auto& [id, entry] : streams_)
        if (entry.stream->pendingSendBytes() > 0 && !entry.stream->Flush())
            CloseForWrite(id, "the socket failed");
}

void TcpServerTransport::CloseForWrite(int id, const char* reason) {
    auto it = streams_.find(id);
    if (it == streams_.end()) return;
    log_.Warning("[Server] Send: closing connectionId: " + std::to_string(id) + " because " +
                 reason);
    it->second.stream->Close();
}

void TcpServerTransport::Disconnect(int id) {
    auto it = streams_.find(id);
    if (it != streams_.end()) it->second.stream->Close();
}

std::string TcpServerTransport::GetAddress(int id) const {
    auto it = streams_.find(id);
    return it == streams_.end() ? std::string() : it->second.stream->address();
}

}  // namespace kestrow
