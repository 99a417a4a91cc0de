#pragma once
// The movement state machine's states. It travels as one byte, in moves and in
// the replicated state, so the values are fixed.
#include <cstdint>

#include "platform/net/NetworkCodecs.h"

namespace kestrow {

enum class MoveState : uint8_t {
    IDLE = 0,
    WALKING = 1,
    RUNNING = 2,
    CROUCHING = 3,
    CRAWLING = 4,
    AIRBORNE = 5,
    CLIMBING = 6,
    SWIMMING = 7,
    DEAD = 8,
};

inline constexpr uint8_t kMoveStateCount = 9;

inline void Write(NetworkWriter& writer, MoveState state) {
    writer.WriteByte(static_cast<uint8_t>(state));
}

// Refuses a byte that names no state, so a switch over MoveState never sees one.
inline bool Read(NetworkReader& reader, MoveState& state) {
    uint8_t byte = 0;
    if (!reader.ReadByte(byte)) return false;
    if (byte >= kMoveStateCount) {
        return reader.Refuse("ReadMoveState: " + std::to_string(byte) + " is no move state");
    }
    state = static_cast<MoveState>(byte);
    return true;
}

}  // namespace kestrow
