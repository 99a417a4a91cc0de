/*
 * Turns hand and elbow targets and the look direction into one set of goals per frame. Update
 * copies the targets' world poses into the TruePosition and TrueRotation fields; LateUpdate then
 * combines those copies with the weights into goals_, which goals() hands out. The two halves must
 * stay in that order, since the second reads the copies and not the targets themselves. Only the
 * look-at point is read fresh in the second half.
 */
#include "player/IKHandling.h"

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/PlayerLook.h"

namespace kestrow {

KESTROW_COMPONENT(IKHandling) {
    type.Ref("animator", &IKHandling::animator);
    type.Ref("look", &IKHandling::look);
    type.Ref("rightHandTarget", &IKHandling::rightHandTarget);
    type.Field("rightHandWeight", &IKHandling::rightHandWeight);
    type.Ref("rightElbowTarget", &IKHandling::rightElbowTarget);
    type.Field("rightElbowWeight", &IKHandling::rightElbowWeight);
    type.Ref("leftHandTarget", &IKHandling::leftHandTarget);
    type.Field("leftHandWeight", &IKHandling::leftHandWeight);
    type.Ref("leftElbowTarget", &IKHandling::leftElbowTarget);
    type.Field("leftElbowWeight", &IKHandling::leftElbowWeight);
    type.Field("lookAtCameraDirection", &IKHandling::lookAtCameraDirection);
    type.Field("lookAtWeight", &IKHandling::lookAtWeight);
    type.Field("lookAtBodyWeight", &IKHandling::lookAtBodyWeight);
    type.Field("lookAtBodyWeightActive", &IKHandling::lookAtBodyWeightActive);
    type.Field("lookAtHeadWeight", &IKHandling::lookAtHeadWeight);
    type.Field("lookAtHeadWeightActive", &IKHandling::lookAtHeadWeightActive);
    type.Field("lookAtEyesWeight", &IKHandling::lookAtEyesWeight);
    type.Field("lookAtEyesWeightActive", &IKHandling::lookAtEyesWeightActive);
    type.Field("lookAtClampWeight", &IKHandling::lookAtClampWeight);
    type.Field("lookAtClampWeightActive", &IKHandling::lookAtClampWeightActive);
}

namespace {

float Weight(float w) {
    return math::Clamp01(w);
}

// The target serves only as a switch here; the pose comes from the sample. Without a target the
// default goal has weight 0, so an old sample left in the fields has no pull. One weight drives
// both position and rotation.
IKGoals::Hand HandGoal(const Transform* target, float weight, const Vector3& position,
                       const Quaternion& rotation) {
    if (!target) return {};
    return {Weight(weight), Weight(weight), position, rotation};
}

IKGoals::Hint ElbowGoal(const Transform* target, float weight, const Vector3& position) {
    if (!target) return {};
    return {Weight(weight), position};
}

}  // namespace

void IKHandling::Awake() {
    // A reference set in the template wins; otherwise the object's own Animator is used. With
    // neither, an error is logged and the component keeps running.
    if (!animator) animator = GetComponent<Animator>();
    if (!animator)
        world().log().Error("IKHandling on " + gameObject().name() +
                            " needs an Animator on the same object: add one to the template");
}

void IKHandling::Update() {
    SampleTargets();
}

// Our animation evaluates right after every LateUpdate, so the pass runs here.
void IKHandling::LateUpdate() {
    OnAnimatorIK();
}

// A target that is null leaves its last sample in place, which does no harm because HandGoal and
// ElbowGoal check the target again.
void IKHandling::SampleTargets() {
    if (rightHandTarget) {
        rightHandTargetTruePosition = rightHandTarget->position();
        rightHandTargetTrueRotation = rightHandTarget->rotation();
    }
    if (rightElbowTarget) rightElbowTargetTruePosition = rightElbowTarget->position();
    if (leftHandTarget) {
        leftHandTargetTruePosition = leftHandTarget->position();
        leftHandTargetTrueRotation = leftHandTarget->rotation();
    }
    if (leftElbowTarget) leftElbowTargetTruePosition = leftElbowTarget->position();
}

void IKHandling::OnAnimatorIK() {
    // Starts from the defaults in every pass, so that switching lookAtCameraDirection off drops
    // the look-at weight to 0 at once and does not leave last frame's goal standing.
    goals_.lookAt = {};
    if (lookAtCameraDirection && look) {
        goals_.lookAt.weight = Weight(lookAtWeight);
        goals_.lookAt.bodyWeight = lookAtBodyWeightActive ? Weight(lookAtBodyWeight) : 0;
        goals_.lookAt.headWeight = lookAtHeadWeightActive ? Weight(lookAtHeadWeight) : 0;
        goals_.lookAt.eyesWeight = lookAtEyesWeightActive ? Weight(lookAtEyesWeight) : 0;
        // Switched off, the clamp falls back to 1, the default in IKGoals, while the other three
        // parts fall back to 0.
        goals_.lookAt.clampWeight = lookAtClampWeightActive ? Weight(lookAtClampWeight) : 1;
        goals_.lookAt.position = look->lookPositionFar();
    }
    goals_.rightHand = HandGoal(rightHandTarget, rightHandWeight, rightHandTargetTruePosition,
                                rightHandTargetTrueRotation);
    goals_.rightElbow = ElbowGoal(rightElbowTarget, rightElbowWeight, rightElbowTargetTruePosition);
    goals_.leftHand = HandGoal(leftHandTarget, leftHandWeight, leftHandTargetTruePosition,
                               leftHandTargetTrueRotation);
    goals_.leftElbow = ElbowGoal(leftElbowTarget, leftElbowWeight, leftElbowTargetTruePosition);
}

}  // namespace kestrow
