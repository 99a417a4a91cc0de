#pragma once
// One TCP connection of the transport: its socket, its receive buffer and its
// queue of framed messages waiting to be written. Messages queued during a
// frame leave in one write when the transport flushes, so a frame's traffic to
// one peer costs one system call however many messages it holds.
//
// A server sends the same message to many peers: it frames it once into a
// buffer shared by every stream and queues only where it lies (QueueShared).
// The gathered write takes the bytes from there; only what the kernel does not
// take is copied into the stream's own queue, since the shared buffer is
// emptied after every flush.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <cstdint>
#include "platform/net/FrameParser.h"
#include "platform/net/Socket.h"

#include "platform/net/TransportSettings.h"

namespace kestrow {

class TcpStream {
  public:
    enum class ReceiveResult { Drained, LimitReached, Closed, BadHeader };
    enum class SendResult { Queued, TooBig, Overflow, Closed };

    TcpStream(Socket socket, const TransportSettings& settings);

    // Hands on up to maxMessagesPerUpdate complete messages, each as a view
    // that is valid during the call only. Stops early when the stream closes.
    template <class OnMessage>
    ReceiveResult Receive(OnMessage&& onMessage);

    // Frames and queues one message; nothing is written before Flush.
    SendResult Send(std::span<const uint8_t> message);
    // Queues `size` framed bytes at `offset` of the buffer the next Flush is
    // given; they go after everything queued before. Overflow past
    // maxPendingSendBytes or past `limit`, whichever is lower.
    SendResult QueueShared(size_t offset, size_t size, size_t limit = SIZE_MAX);
    // Writes what is queued; false when the socket failed (the stream closes).
    // What the kernel does not take stays queued for the next flush.
    // `shared`: the buffer the offsets of QueueShared refer to.
    bool Flush(std::span<const uint8_t> shared = {});

    bool closed() const { return closed_; }
    void Close();
    bool HasBufferedBytes() const { return parser_.HasBufferedBytes(); }
    size_t pendingSendBytes() const { return send_.size() - sent_ + sharedBytes_; }
    int32_t badLength() const { return parser_.badLength(); }
    const std::string& address() const { return address_; }
    int fd() const { return socket_.fd(); }
    // Ask for the lines that queuing reads (the limits, the queue's sizes, the
    // closed flag) and for the one the next queued slice goes to, without waiting.
    void PrefetchBookkeeping() const {
        __builtin_prefetch(this);  // where settings_ points from, not what it points to
        __builtin_prefetch(&send_);
        __builtin_prefetch(&slices_);
        __builtin_prefetch(&closed_);
    }
    void PrefetchQueueTail() const { __builtin_prefetch(slices_.data() + slices_.size(), 1); }

  private:
    // Received: more may be waiting. Drained: a short read, the socket is
    // empty for now (the poller says when more comes), so no second call.
    enum class Fill { Received, Drained, WouldBlock, Closed };
    Fill ReceiveSome();
    // Four bytes each: a thousand connections each add a slice per message they
    // observe, and the stores into new lines of these lists were most of the
    // cost of queuing. A frame's shared buffer stays far below 4 GiB.
    struct Slice {
        uint32_t offset;
        uint32_t size;
    };
    // Gathers the own queue and the shared slices and writes as much as the
    // kernel takes; false on a failed socket.
    bool WriteGathered(std::span<const uint8_t> shared);
    void Consume(size_t written);
    void KeepUnsentSlices(std::span<const uint8_t> shared);

    Socket socket_;
    const TransportSettings& settings_;
    std::string address_;
    FrameParser parser_;
    std::vector<uint8_t> send_;  // framed messages; the first sent_ bytes are written
    size_t sent_ = 0;
    std::vector<Slice> slices_;  // after send_: framed messages in the shared buffer
    size_t sharedBytes_ = 0;     // their unsent bytes
    size_t firstSlice_ = 0;      // slices before it are written
    size_t sliceSent_ = 0;       // bytes of slices_[firstSlice_] written
    bool closed_ = false;
};

template <class OnMessage>
TcpStream::ReceiveResult TcpStream::Receive(OnMessage&& onMessage) {
    int delivered = 0;
    bool drained = false;
    while (!closed_) {
        if (delivered >= settings_.maxMessagesPerUpdate) return ReceiveResult::LimitReached;
        std::span<const uint8_t> message;
        switch (parser_.Next(message)) {
            case FrameParser::Status::Message:
                ++delivered;
                onMessage(message);
                continue;
            case FrameParser::Status::BadHeader:
                return ReceiveResult::BadHeader;
            case FrameParser::Status::NeedMore:
                break;
        }
        if (drained) return ReceiveResult::Drained;
        switch (ReceiveSome()) {
            case Fill::Received:
                continue;
            case Fill::Drained:
                drained = true;
                continue;
            case Fill::WouldBlock:
                return ReceiveResult::Drained;
            case Fill::Closed:
                closed_ = true;
                break;
        }
    }
    return ReceiveResult::Closed;
}

}  // namespace kestrow
