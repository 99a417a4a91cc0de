#pragma once
// Points a player's body where it looks and puts its hands on the held item:
// the look-at target with its body, head, eyes and clamp weights, and the
// goals of both hands and elbows. The targets' poses are sampled before the
// animation moves them, so the goals never chase a hand that the pose itself
// just moved. Plain component, on every copy of every player; the object
// needs an Animator.
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "player/IKGoals.h"

namespace kestrow {

class Animator;
class PlayerLook;
class Transform;

class IKHandling : public Component {
  public:
    Animator* animator = nullptr;
    PlayerLook* look = nullptr;

    Transform* rightHandTarget = nullptr;
    Vector3 rightHandTargetTruePosition{0, 0, 0};
    Quaternion rightHandTargetTrueRotation{1, 0, 0, 0};
    float rightHandWeight = 1;
    Transform* rightElbowTarget = nullptr;
    Vector3 rightElbowTargetTruePosition{0, 0, 0};
    float rightElbowWeight = 1;
    Transform* leftHandTarget = nullptr;
    Vector3 leftHandTargetTruePosition{0, 0, 0};
    Quaternion leftHandTargetTrueRotation{1, 0, 0, 0};
    float leftHandWeight = 1;
    Transform* leftElbowTarget = nullptr;
    Vector3 leftElbowTargetTruePosition{0, 0, 0};
    float leftElbowWeight = 1;

    bool lookAtCameraDirection = true;
    float lookAtWeight = 1;
    float lookAtBodyWeight = 1;
    bool lookAtBodyWeightActive = true;  // free look switches it off: the body stays
    float lookAtHeadWeight = 1;
    bool lookAtHeadWeightActive = true;
    float lookAtEyesWeight = 0;
    bool lookAtEyesWeightActive = true;
    float lookAtClampWeight = 0.3f;
    bool lookAtClampWeightActive = true;

    // This frame's goals, set in the inverse-kinematics pass.
    const IKGoals& goals() const { return goals_; }
    // The inverse-kinematics pass: turns the weights and samples into goals.
    void OnAnimatorIK();

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void SampleTargets();

    IKGoals goals_;
};

}  // namespace kestrow
