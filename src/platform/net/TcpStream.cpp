#include "platform/net/TcpStream.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/net/MessageFrame.h"

namespace kestrow {

TcpStream::TcpStream(Socket socket, const TransportSettings& settings)
    : socket_(std::move(socket)),
      settings_(settings),
      address_(socket_.PeerAddress()),
      parser_(settings.maxMessageSize) {}

TcpStream::Fill TcpStream::ReceiveSome() {
    const std::span<uint8_t> space = parser_.FreeSpace();
    for (;;) {
        const ssize_t n = ::recv(socket_.fd(), space.data(), space.size(), 0);
        if (n > 0) {
            parser_.Commit(static_cast<size_t>(n));
            return static_cast<size_t>(n) < space.size() ? Fill::Drained : Fill::Received;
        }
        if (n == 0) return Fill::Closed;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Fill::WouldBlock : Fill::Closed;
    }
}

TcpStream::SendResult TcpStream::Send(std::span<const uint8_t> message) {
    if (closed_) return SendResult::Closed;
    if (message.size() > static_cast<size_t>(settings_.maxMessageSize)) return SendResult::TooBig;
    if (pendingSendBytes() + kFrameHeaderSize + message.size() > settings_.maxPendingSendBytes)
        return SendResult::Overflow;
    if (!FrameMessage(message, send_)) return SendResult::Overflow;
    return SendResult::Queued;
}

bool TcpStream::Flush() {
    while (!closed_ && sent_ < send_.size()) {
        const ssize_t n =
            ::send(socket_.fd(), send_.data() + sent_, send_.size() - sent_, MSG_NOSIGNAL);
        if (n > 0) {
            sent_ += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close();
        return false;
    }
    if (sent_ == send_.size()) {
        send_.clear();
        sent_ = 0;
    } else if (sent_ > send_.size() / 2) {
        // Keep the unsent tail at the front so the queue does not creep along.
        send_.erase(send_.begin(), send_.begin() + static_cast<std::ptrdiff_t>(sent_));
        sent_ = 0;
    }
    return !closed_;
}

void TcpStream::Close() {
    closed_ = true;
    socket_.Close();
}

}  // namespace kestrow
