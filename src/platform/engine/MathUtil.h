#pragma once
// The one place that fixes the world's conventions: +Y up, +Z forward (north),
// +X right (east). Yaw turns about +Y, positive from forward towards right;
// pitch turns about the right axis, positive looks down (looking 30 degrees up
// is pitch 330); roll about forward. Euler angles are degrees, applied roll,
// then pitch, then yaw, and always read back in 0..360.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestrow {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vector3 kUp{0, 1, 0};
inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees (x = pitch, y = yaw, z = roll).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float pitch, float yaw, float roll) {
    return Euler({pitch, yaw, roll});
}
// Euler angles of a rotation, each in 0..360.
Vector3 EulerAngles(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

inline Vector3 Forward(const Quaternion& q) {
    return q * kForward;
}
inline Vector3 Right(const Quaternion& q) {
    return q * kRight;
}
inline Vector3 Up(const Quaternion& q) {
    return q * kUp;
}

// Compass heading of a direction on the ground plane: north (+Z) is 0, east (+X) 90.
float Yaw(const Vector3& direction);
// Wraps an angle into 0..360.
float Repeat360(float degrees);
float Repeat(float t, float length);
// Shortest signed difference from `from` to `to`, in -180..180.
float DeltaAngle(float from, float to);
// Unsigned angle between two vectors in degrees (0 for a zero vector).
float Angle(const Vector3& a, const Vector3& b);
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// An angle in one byte: trunc(degrees / 360 * 255), degrees first wrapped into 0..360.
uint8_t PackAngle(float degrees);
float UnpackAngle(uint8_t packed);

float Clamp(float value, float min, float max);
float Clamp01(float value);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
bool Approximately(float a, float b);
float Distance(const Vector3& a, const Vector3& b);

}  // namespace math
}  // namespace kestrow
