/*
 * Writes and reads the length in front of each message by shifting bytes, so the result does not
 * depend on the machine's byte order.
 */
#include "platform/net/MessageFrame.h"

#include <limits>
#include <new>

namespace kestrow {

bool FrameMessage(std::span<const uint8_t> message, std::vector<uint8_t>& out) {
    if (message.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    const auto length = static_cast<uint32_t>(message.size());
    const uint8_t header[kFrameHeaderSize] = {
        static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
        static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    // If the second insert runs out of memory, the header is already appended; cutting back to
    // this size keeps a length without its message out of the stream.
    const size_t before = out.size();
    try {
        out.insert(out.end(), header, header + kFrameHeaderSize);
        out.insert(out.end(), message.begin(), message.end());
    } catch (const std::bad_alloc&) {
        out.resize(before);
        return false;
    }
    return true;
}

bool ReadFrameLength(std::span<const uint8_t> header, int32_t& length) {
    if (header.size() < kFrameHeaderSize) return false;
    const uint32_t bits = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) |
                          (uint32_t{header[2]} << 8) | uint32_t{header[3]};
    length = static_cast<int32_t>(bits);
    return true;
}

}  // namespace kestrow
