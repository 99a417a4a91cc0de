/*
 * Eases a body node and an arms node towards a shape picked from the Animator's bools. Awake
 * records the rest transforms, and each LateUpdate moves the stored height, pitch, roll and lift
 * one step towards the target before Apply rebuilds the body from rest. Because nothing is added
 * onto last frame's transform, rounding does not pile up, but Awake has to run before the nodes
 * are first posed.
 */
#include "platform/animation/BodyPose.h"

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(BodyPose) {
    type.Ref("animator", &BodyPose::animator);
    type.Ref("body", &BodyPose::body);
    type.Ref("arms", &BodyPose::arms);
    type.Field("holdingParameters", &BodyPose::holdingParameters);
    type.Field("crouchingParameter", &BodyPose::crouchingParameter);
    type.Field("crawlingParameter", &BodyPose::crawlingParameter);
    type.Field("deadParameter", &BodyPose::deadParameter);
    type.Field("swimmingParameter", &BodyPose::swimmingParameter);
    type.Field("swimmingLift", &BodyPose::swimmingLift);
    type.Field("swimmingPitch", &BodyPose::swimmingPitch);
    type.Field("crouchHeight", &BodyPose::crouchHeight);
    type.Field("lyingHeight", &BodyPose::lyingHeight);
    type.Field("blendSpeed", &BodyPose::blendSpeed);
}

namespace {

// How far the arms come up when the hands hold something.
constexpr float kHoldingPitch = -80;

}  // namespace

void BodyPose::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    if (arms) armsRest_ = arms->localRotation();
    // The arms are recorded above this return, so an object with arms and no body still raises
    // them from their own rest rotation.
    if (!body) return;
    restPosition_ = body->localPosition();
    restRotation_ = body->localRotation();
    restScale_ = body->localScale();
}

BodyPoseKind BodyPose::wantedPose() const {
    if (!animator) return BodyPoseKind::Standing;
    if (animator->GetBool(deadParameter)) return BodyPoseKind::Dead;
    if (animator->GetBool(swimmingParameter)) return BodyPoseKind::Swimming;
    if (animator->GetBool(crawlingParameter)) return BodyPoseKind::Crawling;
    if (animator->GetBool(crouchingParameter)) return BodyPoseKind::Crouching;
    return BodyPoseKind::Standing;
}

BodyPose::Shape BodyPose::Target() const {
    switch (wantedPose()) {
        case BodyPoseKind::Crouching:
            return {crouchHeight, 0, 0, 0};
        case BodyPoseKind::Crawling:
            return {1, 90, 0, lyingHeight};  // face down, head forward
        case BodyPoseKind::Swimming:
            return {1, swimmingPitch, 0, swimmingLift};  // leaning into the water, head up
        case BodyPoseKind::Dead:
            return {1, 0, 90, lyingHeight};  // on its side
        case BodyPoseKind::Standing:
            break;
    }
    // Standing is the default Shape, height 1 with no turn or lift, which Apply maps back to the
    // rest transform.
    return {};
}

bool BodyPose::holding() const {
    if (!animator) return false;
    for (const std::string& parameter : holdingParameters)
        if (animator->GetBool(parameter)) return true;
    return false;
}

// The exact comparisons count on MoveTowards ending on the target itself and not merely near it.
bool BodyPose::settled() const {
    Shape t = Target();
    bool armsSettled = !arms || armsPitch_ == (holding() ? kHoldingPitch : 0);
    return current_.height == t.height && current_.pitch == t.pitch && current_.roll == t.roll &&
           current_.lift == t.lift && armsSettled;
}

void BodyPose::LateUpdate() {
    float dt = animator ? animator->deltaTime() : world().deltaTime();
    // Heights move by this step and angles by 90 times it. At blendSpeed 4 a frame of 0.05 s gives
    // 0.2, or 18 degrees, so lying down through 90 degrees takes five such frames.
    float step = blendSpeed * dt;
    if (arms) {
        armsPitch_ = math::MoveTowards(armsPitch_, holding() ? kHoldingPitch : 0, step * 90);
        arms->SetLocalRotation(math::Euler(armsPitch_, 0, 0) * armsRest_);
    }
    if (!body) return;
    Shape t = Target();
    current_.height = math::MoveTowards(current_.height, t.height, step);
    current_.pitch = math::MoveTowards(current_.pitch, t.pitch, step * 90);
    current_.roll = math::MoveTowards(current_.roll, t.roll, step * 90);
    current_.lift = math::MoveTowards(current_.lift, t.lift, step);
    Apply();
}

void BodyPose::Apply() {
    Vector3 squash{1, current_.height, 1};
    Quaternion lean = math::Euler(current_.pitch, 0, current_.roll);
    // The offset from the pivot is squashed and turned along with the body, then lifted upright in
    // the parent's space. With a rest position of (0, 1, 0), crouching at 0.65 gives (0, 0.65, 0),
    // while crawling lays the offset flat and leaves it 0.3 up.
    body->SetLocalPosition(lean * (restPosition_ * squash) + Vector3(0, current_.lift, 0));
    body->SetLocalRotation(lean * restRotation_);
    body->SetLocalScale(restScale_ * squash);
}

}  // namespace kestrow
