#pragma once
// A look direction in two bytes, so that other clients can show where a
// player aims for 2 bytes a change: the pitch and yaw of the rotation that
// looks along it (world up kept up), each packed as an angle byte. The
// resolution is about 1.4 degrees, plenty for a head and a pair of arms.
#include <cstdint>

#include "platform/engine/MathUtil.h"

namespace kestrow {

struct PackedDirection {
    uint8_t x = 0;  // pitch, positive looks down
    uint8_t y = 0;  // yaw
    bool operator==(const PackedDirection&) const = default;
};

PackedDirection CompressDirection(const Vector3& direction);
Vector3 UncompressDirection(PackedDirection packed);

// Limits the pitch of a rotation that turns only about its own x axis (the
// camera's local rotation under the player) to min..max degrees. The result
// keeps the rotation's x/w ratio maths and so is scaled by 1/w: normalise it
// before using it as a rotation.
Quaternion ClampRotationAroundXAxis(Quaternion q, float minimumX, float maximumX);

}  // namespace kestrow
