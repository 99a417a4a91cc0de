#include "platform/net/TcpStream.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>

#include <cerrno>
#include <cstring>

#include "platform/net/MessageFrame.h"

namespace kestrow {

namespace {
constexpr size_t kMaxPieces = IOV_MAX;
// A drained queue keeps at most this much memory: one that took megabytes while
// its reader was slow gives them back, or a thousand connections would keep
// what each once needed.
constexpr size_t kKeptQueueCapacity = 64 * 1024;
}  // namespace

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

TcpStream::SendResult TcpStream::QueueShared(size_t offset, size_t size, size_t limit) {
    if (closed_) return SendResult::Closed;
    if (size > static_cast<size_t>(settings_.maxMessageSize) + kFrameHeaderSize)
        return SendResult::TooBig;
    if (offset + size > std::numeric_limits<uint32_t>::max()) return SendResult::TooBig;
    if (pendingSendBytes() + size > std::min(settings_.maxPendingSendBytes, limit))
        return SendResult::Overflow;
    // Messages framed one after the other for the same connection are one
    // piece: the same bytes, one slice and one iovec fewer.
    if (!slices_.empty() && size_t{slices_.back().offset} + slices_.back().size == offset) {
        slices_.back().size += static_cast<uint32_t>(size);
    } else {
        slices_.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(size)});
    }
    sharedBytes_ += size;
    return SendResult::Queued;
}

bool TcpStream::Flush(std::span<const uint8_t> shared) {
    const bool ok = WriteGathered(shared);
    KeepUnsentSlices(shared);
    if (sent_ == send_.size()) {
        if (send_.capacity() > kKeptQueueCapacity) {
            std::vector<uint8_t>().swap(send_);
        } else {
            send_.clear();
        }
        sent_ = 0;
    } else if (sent_ > send_.size() / 2) {
        // Keep the unsent tail at the front so the queue does not creep along.
        send_.erase(send_.begin(), send_.begin() + static_cast<std::ptrdiff_t>(sent_));
        sent_ = 0;
    }
    return ok && !closed_;
}

// One sendmsg for the whole queue; only a queue of more than IOV_MAX pieces
// needs a second one.
bool TcpStream::WriteGathered(std::span<const uint8_t> shared) {
    std::array<iovec, kMaxPieces> pieces;
    while (!closed_ && pendingSendBytes() > 0) {
        size_t count = 0;
        if (sent_ < send_.size()) pieces[count++] = {send_.data() + sent_, send_.size() - sent_};
        for (size_t i = firstSlice_; i < slices_.size() && count < pieces.size(); ++i) {
            const size_t skip = i == firstSlice_ ? sliceSent_ : 0;
            auto* start = const_cast<uint8_t*>(shared.data() + slices_[i].offset + skip);
            pieces[count++] = {start, slices_[i].size - skip};
        }
        msghdr header{};
        header.msg_iov = pieces.data();
        header.msg_iovlen = count;
        const ssize_t n = ::sendmsg(socket_.fd(), &header, MSG_NOSIGNAL);
        if (n > 0) {
            Consume(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        Close();
        return false;
    }
    return !closed_;
}

void TcpStream::Consume(size_t written) {
    const size_t own = std::min(written, send_.size() - sent_);
    sent_ += own;
    written -= own;
    sharedBytes_ -= written;
    while (written > 0) {
        const size_t left = slices_[firstSlice_].size - sliceSent_;
        if (written < left) {
            sliceSent_ += written;
            return;
        }
        written -= left;
        ++firstSlice_;
        sliceSent_ = 0;
    }
}

// The shared buffer is emptied after the flush: what is left of it moves here.
void TcpStream::KeepUnsentSlices(std::span<const uint8_t> shared) {
    if (!closed_)
        for (size_t i = firstSlice_; i < slices_.size(); ++i) {
            const size_t skip = i == firstSlice_ ? sliceSent_ : 0;
            const auto* start = shared.data() + slices_[i].offset + skip;
            send_.insert(send_.end(), start, start + (slices_[i].size - skip));
        }
    slices_.clear();
    if (slices_.capacity() > kKeptQueueCapacity / sizeof(Slice)) std::vector<Slice>().swap(slices_);
    sharedBytes_ = 0;
    firstSlice_ = 0;
    sliceSent_ = 0;
}

void TcpStream::Close() {
    closed_ = true;
    socket_.Close();
}

}  // namespace kestrow
