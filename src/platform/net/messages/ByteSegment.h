#pragma once
// A run of bytes inside a message: a packed count, then the bytes. Read as a
// view into the received frame, so state and arguments are never copied.
#include <cstdint>
#include <span>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

inline void WriteSegment(NetworkWriter& writer, std::span<const uint8_t> bytes) {
    writer.WriteArrayCount(bytes.size());
    writer.WriteBytes(bytes);
}

inline bool ReadSegment(NetworkReader& reader, std::span<const uint8_t>& bytes) {
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    if (count < 0) return reader.Refuse("ReadSegment: none where bytes were expected");
    return reader.ReadBytes(static_cast<size_t>(count), bytes);
}

}  // namespace kestrow
