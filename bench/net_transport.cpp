// Messages per second through the TCP transport, against a minimal
// non-blocking echo measured the same way in the same run: 200 loopback
// connections each send bursts of 15-byte messages, the server echoes every
// message back, and a round ends when the clients have every echo. The ratio
// transport / raw echo is the number to watch (aim: 0.8 or better).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/net/TcpServerTransport.h"

// Every allocation of the process is counted, so that a benchmark can show
// how many its steady state makes (the aim is none).
namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kConnections = 200;
constexpr int kBurst = 10;       // messages per connection per round
constexpr size_t kMessage = 15;  // bytes of one message
constexpr size_t kFrame = 4 + kMessage;

void NonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// The 200 clients: raw sockets that send bursts and count the echoes.
class Clients {
  public:
    explicit Clients(uint16_t port) {
        for (int i = 0; i < kBurst; ++i) {
            const uint8_t header[4] = {0, 0, 0, kMessage};
            burst_.insert(burst_.end(), header, header + 4);
            burst_.insert(burst_.end(), kMessage, static_cast<uint8_t>(i));
        }
        for (int i = 0; i < kConnections; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            NonBlocking(fd);
            fds_.push_back(fd);
        }
    }
    ~Clients() {
        for (int fd : fds_)
            ::close(fd);
    }
    void Send() {
        for (int fd : fds_)
            ::send(fd, burst_.data(), burst_.size(), MSG_NOSIGNAL);
    }
    // Bytes of echo that arrived since the last call.
    size_t Receive() {
        size_t total = 0;
        for (int fd : fds_) {
            for (;;) {
                const ssize_t n = ::recv(fd, buffer_, sizeof(buffer_), 0);
                if (n <= 0) break;
                total += static_cast<size_t>(n);
            }
        }
        return total;
    }

  private:
    std::vector<int> fds_;
    std::vector<uint8_t> burst_;
    uint8_t buffer_[64 * 1024];
};

// The baseline: accept, then hand every byte back as it came, no framing.
class RawEcho {
  public:
    RawEcho() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener_, SOMAXCONN);
        NonBlocking(listener_);
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RawEcho() {
        for (int fd : fds_)
            ::close(fd);
        ::close(listener_);
    }
    uint16_t port() const { return port_; }
    void Poll() {
        for (int fd; (fd = ::accept(listener_, nullptr, nullptr)) >= 0;) {
            NonBlocking(fd);
            fds_.push_back(fd);
        }
        for (int fd : fds_) {
            const ssize_t n = ::recv(fd, buffer_, sizeof(buffer_), 0);
            if (n > 0) ::send(fd, buffer_, static_cast<size_t>(n), MSG_NOSIGNAL);
        }
    }
    size_t connections() const { return fds_.size(); }

  private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<int> fds_;
    uint8_t buffer_[64 * 1024];
};

template <class Server>
void RunRounds(benchmark::State& state, Server& server, Clients& clients) {
    const size_t perRound = size_t{kConnections} * kBurst * kFrame;
    uint64_t before = 0;
    int64_t warmUp = 0;
    for (auto _ : state) {
        if (++warmUp == 10) before = allocations.load();  // buffers have grown by now
        clients.Send();
        size_t echoed = 0;
        while (echoed < perRound) {
            server.Poll();
            echoed += clients.Receive();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kConnections * kBurst);
    state.counters["allocs/round"] =
        warmUp > 10
            ? static_cast<double>(allocations.load() - before) / static_cast<double>(warmUp - 10)
            : 0.0;
}

void BM_RawEcho(benchmark::State& state) {
    RawEcho echo;
    Clients clients(echo.port());
    while (echo.connections() < kConnections)
        echo.Poll();
    RunRounds(state, echo, clients);
}
BENCHMARK(BM_RawEcho)->UseRealTime();

// The transport echoing through its own framing, limits and send queues.
class TransportEcho {
  public:
    TransportEcho() : log_("bench"), transport_(kestrow::TransportSettings::Server(), log_) {
        transport_.callbacks.onData = [this](int id, std::span<const uint8_t> message) {
            transport_.Send(id, message);
        };
        transport_.Start(0);
    }
    uint16_t port() const { return transport_.port(); }
    void Poll() {
        transport_.Poll();
        transport_.Flush();
    }
    size_t connections() const { return transport_.connectionCount(); }

  private:
    kestrow::Logger log_;
    kestrow::TcpServerTransport transport_;
};

void BM_TransportEcho(benchmark::State& state) {
    TransportEcho echo;
    Clients clients(echo.port());
    while (echo.connections() < kConnections)
        echo.Poll();
    RunRounds(state, echo, clients);
}
BENCHMARK(BM_TransportEcho)->UseRealTime();

}  // namespace
