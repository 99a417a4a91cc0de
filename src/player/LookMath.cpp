/*
 * Packs a look direction into a pitch and a yaw byte and back, and limits a camera rotation's
 * pitch.
 */
#include "player/LookMath.h"

#include <cmath>

namespace kestrow {

PackedDirection CompressDirection(const Vector3& direction) {
    const Vector3 euler = math::EulerAngles(math::LookRotation(direction, math::kUp));
    return {math::PackAngle(euler.x), math::PackAngle(euler.y)};
}

Vector3 UncompressDirection(PackedDirection packed) {
    return math::Forward(math::Euler(math::UnpackAngle(packed.x), math::UnpackAngle(packed.y), 0));
}

Quaternion ClampRotationAroundXAxis(Quaternion q, float minimumX, float maximumX) {
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    // With w divided out, x is the tangent of half the pitch: 60 degrees gives x = 0.577, atan 30,
    // doubled 60.
    float angle = 2.0f * math::kRad2Deg * std::atan(q.x);
    if (angle < minimumX) angle = minimumX;
    if (angle > maximumX) angle = maximumX;
    q.x = std::tan(angle * math::kDeg2Rad * 0.5f);
    return q;
}

}  // namespace kestrow
