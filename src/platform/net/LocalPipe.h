#pragma once
// The in-memory connection between a host's server and its own client: two
// queues of whole messages, one per direction. No framing, no sockets; a
// message sent now is read at the receiver's next update, like one over TCP.
//
// Each queue is one byte buffer that keeps its capacity. The receiver swaps it
// with a second buffer before reading, so messages sent while it reads (a
// handler that answers at once) wait for the next update instead of moving
// the bytes under the reader's feet.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrow {

class LocalPipe {
  public:
    enum class Direction { ToServer, ToClient };

    explicit LocalPipe(size_t maxPendingBytes) : maxPendingBytes_(maxPendingBytes) {}

    // False when the queue would exceed its bound (the message is dropped).
    bool Push(Direction direction, std::span<const uint8_t> message);

    // Calls onMessage(view) for every message queued before the call.
    template <class OnMessage>
    void Drain(Direction direction, OnMessage&& onMessage);

    bool closed() const { return closed_; }
    void Close() { closed_ = true; }

  private:
    struct Queue {
        std::vector<uint8_t> pending;
        std::vector<uint8_t> reading;
    };
    Queue& QueueFor(Direction d) { return d == Direction::ToServer ? toServer_ : toClient_; }

    Queue toServer_;
    Queue toClient_;
    size_t maxPendingBytes_;
    bool closed_ = false;
};

template <class OnMessage>
void LocalPipe::Drain(Direction direction, OnMessage&& onMessage) {
    Queue& queue = QueueFor(direction);
    queue.reading.clear();
    queue.reading.swap(queue.pending);
    size_t at = 0;
    const std::vector<uint8_t>& bytes = queue.reading;
    while (!closed_ && at + sizeof(uint32_t) <= bytes.size()) {
        uint32_t length = 0;
        for (size_t i = 0; i < sizeof(uint32_t); ++i)
            length |= uint32_t{bytes[at + i]} << (8 * i);
        at += sizeof(uint32_t);
        onMessage(std::span<const uint8_t>(bytes.data() + at, length));
        at += length;
    }
}

}  // namespace kestrow
