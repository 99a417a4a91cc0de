#pragma once
// Swings one node about a local axis between its rest rotation and an open
// angle, following a bool parameter of the Animator: a door's leaf on its
// hinge, a lid, a gate. It eases at a fixed angular speed, after all frame
// updates, so whatever a collider under the node blocks moves with it on
// every side that animates (the server's included, see Animator::culled).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Animator;

class HingePose : public Component {
  public:
    // Template fields.
    Animator* animator = nullptr;  // default: the Animator of this object
    Transform* hinge = nullptr;    // the node that turns
    std::string parameter = "Open";
    Vector3 axis{0, 1, 0};  // in the hinge's parent space
    float openAngle = 95;   // degrees, positive turns as the axis says
    float speed = 240;      // degrees per second

    // Degrees the hinge is turned from its rest rotation now.
    float angle() const { return angle_; }
    // Where the parameter wants the hinge: openAngle or 0.
    float targetAngle() const;
    bool settled() const { return angle_ == targetAngle(); }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Apply();

    Quaternion rest_{1, 0, 0, 0};
    float angle_ = 0;
};

}  // namespace kestrow
