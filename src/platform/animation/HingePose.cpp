/*
 * Turns a hinge node towards the angle its Animator's bool asks for, a limited step each
 * LateUpdate, always building on the rest rotation that Awake recorded.
 */
#include "platform/animation/HingePose.h"

#include <glm/geometric.hpp>

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(HingePose) {
    type.Ref("animator", &HingePose::animator);
    type.Ref("hinge", &HingePose::hinge);
    type.Field("parameter", &HingePose::parameter);
    type.Field("axis", &HingePose::axis);
    type.Field("openAngle", &HingePose::openAngle);
    type.Field("speed", &HingePose::speed);
}

void HingePose::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    if (hinge) rest_ = hinge->localRotation();
}

float HingePose::targetAngle() const {
    return animator && animator->GetBool(parameter) ? openAngle : 0.0f;
}

void HingePose::LateUpdate() {
    if (!hinge || !animator || animator->culled()) return;
    const float before = angle_;
    // At 240 degrees per second a frame of 0.05 s turns 12 degrees, so the default 95 takes eight
    // frames.
    angle_ = math::MoveTowards(angle_, targetAngle(), speed * animator->deltaTime());
    if (angle_ != before) Apply();
}

void HingePose::Apply() {
    const float length = glm::length(axis);
    // A zero axis has no direction and dividing by its length would give NaN, so it falls back to
    // the Y axis.
    const Vector3 unit = length > 1e-6f ? axis / length : Vector3(0, 1, 0);
    hinge->SetLocalRotation(math::AngleAxis(angle_, unit) * rest_);
}

}  // namespace kestrow
