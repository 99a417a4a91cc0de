#pragma once
// The transport's framing: each message on a TCP stream is preceded by its length
// as a signed 32-bit big-endian number. Whether a length is acceptable (1 up to
// the connection's maximum message size) is the transport's decision.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrow {

inline constexpr size_t kFrameHeaderSize = 4;

// Appends header and message to `out`, so that a frame's messages to one connection
// can be gathered into one socket write. False, with `out` unchanged, for a message
// too long for the header or when memory runs out.
bool FrameMessage(std::span<const uint8_t> message, std::vector<uint8_t>& out);

// The length announced by the first four bytes of `header`; false when fewer are there.
bool ReadFrameLength(std::span<const uint8_t> header, int32_t& length);

}  // namespace kestrow
