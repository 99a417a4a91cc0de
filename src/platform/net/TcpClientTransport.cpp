/*
 * Drives one outgoing TCP connection through states held in two members: Connect() leaves a socket
 * in pending_, a later Poll() moves it into stream_ once the handshake has ended, and messages
 * then flow through that stream. Received messages and lost connections are reported from Poll(),
 * so it has to be called regularly. closeRequested_ tells a close asked for by Disconnect() from
 * one the game still has to hear about.
 */
#include "platform/net/TcpClientTransport.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Logger.h"

namespace kestrow {

TcpClientTransport::TcpClientTransport(TransportSettings settings, Logger& log)
    : settings_(settings), log_(log) {}

bool TcpClientTransport::Connect(const std::string& host, uint16_t port) {
    if (connecting() || connected()) {
        log_.Warning("[Client] Connect: already connected or connecting to " + target_);
        return false;
    }
    stream_.reset();
    target_ = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int failure = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (failure != 0 || !found) {
        log_.Warning("[Client] cannot resolve " + host + ": " + gai_strerror(failure));
        return false;
    }
    Socket socket(::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // EINPROGRESS is the usual answer of a non-blocking connect and counts as started;
    // FinishConnect() learns the outcome later.
    const bool started =
        socket.valid() && socket.ApplyConnectionOptions(settings_) &&
        (::connect(socket.fd(), found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
    freeaddrinfo(found);
    if (!started) {
        log_.Warning("[Client] cannot connect to " + target_ + ": " + LastSocketError());
        return false;
    }
    pending_ = std::move(socket);
    return true;
}

void TcpClientTransport::Disconnect() {
    pending_.Close();
    if (!stream_) return;
    stream_->Close();
    closeRequested_ = true;
    // Called from inside onData, the stream's Receive() is still on the stack, so freeing it is
    // left to Poll().
    if (!polling_) stream_.reset();
}

void TcpClientTransport::Poll() {
    if (pending_.valid()) FinishConnect();
    // Tested after FinishConnect(), because an onConnected handler may already have called
    // Disconnect().
    if (!stream_) return;
    if (!stream_->closed()) {
        polling_ = true;
        const auto result = stream_->Receive([this](std::span<const uint8_t> message) {
            if (callbacks.onData) callbacks.onData(message);
        });
        polling_ = false;
        if (result == TcpStream::ReceiveResult::BadHeader && !closeRequested_)
            log_.Warning("[Client] possible allocation attack with a header of: " +
                         std::to_string(stream_->badLength()) + " bytes.");
        if (result != TcpStream::ReceiveResult::BadHeader && !stream_->closed()) return;
    }
    // Closed by the peer, by a refused frame or a failed write: the game hears of
    // it. Closed by Disconnect(): the caller already knows.
    const bool report = !closeRequested_;
    // Dropped before the callback, so a handler that calls Connect() again finds the transport
    // idle.
    stream_.reset();
    if (report && callbacks.onDisconnected) callbacks.onDisconnected();
}

void TcpClientTransport::FinishConnect() {
    pollfd waiting{pending_.fd(), POLLOUT, 0};
    // The zero timeout keeps the frame from waiting.
    if (::poll(&waiting, 1, 0) <= 0) return;  // still connecting
    int error = 0;
    socklen_t length = sizeof(error);
    // A socket turns writable when its connect fails as well, so SO_ERROR has to tell success from
    // failure.
    getsockopt(pending_.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
        log_.Warning("[Client] cannot connect to " + target_ + ": " + std::strerror(error));
        pending_.Close();
        if (callbacks.onDisconnected) callbacks.onDisconnected();
        return;
    }
    stream_ = std::make_unique<TcpStream>(std::move(pending_), settings_);
    // Cleared for the new connection, or an earlier Disconnect() would silence the report of its
    // loss.
    closeRequested_ = false;
    if (callbacks.onConnected) callbacks.onConnected();
}

bool TcpClientTransport::Send(std::span<const uint8_t> message) {
    if (!connected()) return false;
    switch (stream_->Send(message)) {
        case TcpStream::SendResult::Queued:
            return true;
        case TcpStream::SendResult::TooBig:
            log_.Error("[Client] Send: message too big: " + std::to_string(message.size()) +
                       ". Limit: " + std::to_string(settings_.maxMessageSize));
            return false;
        case TcpStream::SendResult::Overflow:
            log_.Warning("[Client] Send: closing the connection because its send buffer is full");
            // closeRequested_ stays false here, so the next Poll() reports this close through
            // onDisconnected. A message that is too big leaves the connection open.
            stream_->Close();
            return false;
        case TcpStream::SendResult::Closed:
            return false;
    }
    return false;
}

void TcpClientTransport::Flush() {
    if (connected() && stream_->pendingSendBytes() > 0 && !stream_->Flush())
        log_.Warning("[Client] Send: closing the connection because the socket failed");
}

}  // namespace kestrow
