#pragma once
// One step of the owning client's movement, sent to the server to replay and to
// observers to follow (15 bytes on the wire). route is the owner's reset epoch:
// the server drops moves stamped before its latest reset. The yaw travels as one
// byte, trunc(degrees / 360 * 255).
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/net/NetworkCodecs.h"
#include "vitals/MoveState.h"

namespace kestrow {

struct Move {
    uint8_t route = 0;
    MoveState state = MoveState::IDLE;
    glm::vec3 position{0.0f};
    uint8_t yRotation = 0;

    bool operator==(const Move&) const = default;
};

void Write(NetworkWriter& writer, const Move& move);
bool Read(NetworkReader& reader, Move& move);

}  // namespace kestrow
