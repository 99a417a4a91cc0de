/*
 * Queues a message as a four-byte length and its bytes, the layout Drain walks.
 */
#include "platform/net/LocalPipe.h"

namespace kestrow {

bool LocalPipe::Push(Direction direction, std::span<const uint8_t> message) {
    Queue& queue = QueueFor(direction);
    if (closed_ || queue.pending.size() + sizeof(uint32_t) + message.size() > maxPendingBytes_)
        return false;
    const auto length = static_cast<uint32_t>(message.size());
    // Low byte first, as Drain reads it: length 300 is stored as 2C 01 00 00.
    for (size_t i = 0; i < sizeof(uint32_t); ++i)
        queue.pending.push_back(static_cast<uint8_t>(length >> (8 * i)));
    queue.pending.insert(queue.pending.end(), message.begin(), message.end());
    return true;
}

}  // namespace kestrow
