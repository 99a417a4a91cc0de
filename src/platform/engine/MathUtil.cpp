/*
 * Builds rotations and scalar helpers on glm. Euler and LookRotation make quaternions, and
 * EulerAngles reads angles back from the rotated axes. The angle functions share Repeat360, which
 * keeps results below 360, and Clamp guards the places where rounding could step outside a range.
 * Angles are degrees at the interface and radians only inside the trigonometry.
 */
#include "platform/engine/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrow::math {

// The axis may have any length except zero, which cannot be normalised.
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& d) {
    // Roll first, then pitch, then yaw: yaw stays a turn about the world's up.
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

Vector3 EulerAngles(const Quaternion& q) {
    Vector3 f = Forward(q), u = Up(q), r = Right(q);
    // atan2 keeps the pitch precise near straight up or down, where asin is not.
    float pitch = std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z));
    float yaw, roll;
    if (std::abs(f.y) > 0.9999f) {
        // Looking straight up or down: yaw and roll turn about the same axis,
        // so all of it is given to yaw.
        roll = 0;
        // With roll at zero the right vector is (cos yaw, 0, -sin yaw), so this recovers the yaw.
        yaw = std::atan2(-r.z, r.x);
    } else {
        yaw = std::atan2(f.x, f.z);
        // r.y is sin(roll) * cos(pitch) and u.y is cos(roll) * cos(pitch); the shared positive
        // factor cancels in atan2.
        roll = std::atan2(r.y, u.y);
    }
    return {Repeat360(pitch * kRad2Deg), Repeat360(yaw * kRad2Deg), Repeat360(roll * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // When up is parallel to forward their cross product vanishes, so another reference axis is
    // needed: world up, or world forward if the view itself is nearly vertical.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kForward, f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    // The columns are where +X, +Y and +Z end up, so their order matters.
    return glm::quat_cast(glm::mat3(r, u, f));
}

float Yaw(const Vector3& direction) {
    return Repeat360(std::atan2(direction.x, direction.z) * kRad2Deg);
}

float Repeat(float t, float length) {
    // floor rounds towards minus infinity, so negatives wrap upwards: -30 with length 360 gives
    // -30 + 360 = 330.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Repeat360(float degrees) {
    float r = Repeat(degrees, 360.0f);
    // A tiny negative angle such as -0.000001 rounds to exactly 360 in float.
    return r >= 360.0f ? 0.0f : r;
}

float DeltaAngle(float from, float to) {
    float delta = Repeat(to - from, 360.0f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly 180 stays positive.
    return delta > 180.0f ? delta - 360.0f : delta;
}

float Angle(const Vector3& a, const Vector3& b) {
    float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) return 0;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    return std::acos(Clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
    return Angle(from, to) * sign;
}

uint8_t PackAngle(float degrees) {
    // 90 degrees gives 63.75 and packs to 63, which unpacks to about 88.94.
    return static_cast<uint8_t>(std::min(255.0f, std::trunc(Repeat360(degrees) / 360.0f * 255.0f)));
}

float UnpackAngle(uint8_t packed) {
    return packed * 360.0f / 255.0f;
}

float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 delta = target - current;
    float distance = glm::length(delta);
    // The zero test prevents a division by zero when maxDelta is negative.
    if (distance <= maxDelta || distance == 0) return target;
    return current + delta / distance * maxDelta;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float length = glm::length(v);
    return length > maxLength && length > 0 ? v / length * maxLength : v;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float lengthSquared = glm::dot(normal, normal);
    if (lengthSquared < std::numeric_limits<float>::epsilon()) return v;
    // Dividing by the squared length means the normal need not be a unit vector.
    return v - normal * glm::dot(v, normal) / lengthSquared;
}

bool Approximately(float a, float b) {
    // The tolerance grows with the values: near 1000 it is about 0.001.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                      std::numeric_limits<float>::epsilon() * 8);
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

}  // namespace kestrow::math
