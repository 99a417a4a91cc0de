#pragma once
// Conversions at the physics boundary: the game speaks GLM, Bullet its own types.
#include <LinearMath/btTransform.h>

#include "platform/engine/MathUtil.h"

namespace kestrow {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace kestrow
