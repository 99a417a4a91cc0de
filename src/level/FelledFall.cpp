/*
 * Tips an object over on clients when its health runs out and stands it up when health returns.
 * LateUpdate compares life with the previous frame; on a death StartFall saves the pose and picks
 * an axis, and FallAngle then gives each frame's tilt.
 */
#include "level/FelledFall.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(FelledFall) {
    type.Ref("health", &FelledFall::health);
    type.Ref("combat", &FelledFall::combat);
    type.Field("fallSeconds", &FelledFall::fallSeconds);
    type.Field("fallDegrees", &FelledFall::fallDegrees);
}

float FelledFall::FallAngle(float t, float seconds, float degrees) {
    if (!(seconds > 0) || t >= seconds) return degrees;
    const float share = std::max(t, 0.0f) / seconds;
    // Squaring makes the fall speed up: 90 degrees over 2 seconds gives 22.5 after 1 second.
    return degrees * share * share;
}

void FelledFall::Awake() {
    if (!health) health = GetComponent<Health>();
    if (!combat) combat = GetComponent<Combat>();
}

void FelledFall::StartFall() {
    fallen_ = true;
    fallTime_ = 0;
    upright_ = transform().rotation();
    Vector3 away = transform().forward();
    if (combat && combat->lastReceivedHit().time >= 0) {
        const Vector3 normal = combat->lastReceivedHit().normal;
        // A nearly vertical normal gives no usable direction, so forward stays.
        if (glm::length(Vector3(normal.x, 0, normal.z)) > 1e-4f) away = {-normal.x, 0, -normal.z};
    }
    away.y = 0;
    if (glm::length(away) < 1e-4f) away = {0, 0, 1};
    // Up cross away makes a positive angle tip the top towards away: away +Z gives axis +X.
    axis_ = glm::normalize(glm::cross(Vector3(0, 1, 0), glm::normalize(away)));
}

void FelledFall::StandUp() {
    fallen_ = false;
    transform().SetRotation(upright_);
}

// A dedicated server draws nothing, so its trees stand until they are taken away.
void FelledFall::LateUpdate() {
    if (!health || !health->isClient()) return;
    const bool alive = health->current() > 0;
    // A tree first seen already felled is past its fall: it lies still.
    if (seen_ && wasAlive_ && !alive) StartFall();
    if (seen_ && !wasAlive_ && alive && fallen_) StandUp();
    seen_ = true;
    wasAlive_ = alive;
    if (!fallen_) return;
    fallTime_ += world().deltaTime();
    const float angle = FallAngle(fallTime_, fallSeconds, fallDegrees);
    // Turns from the saved upright pose, not the current one, so angles never add up across
    // frames.
    transform().SetRotation(glm::angleAxis(glm::radians(angle), axis_) * upright_);
}

}  // namespace kestrow
