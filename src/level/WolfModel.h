#pragma once
// The wolf's figure: body, chest, neck, head with snout, jaw and ears, four
// two-part legs and a tail, built from primitive shapes as children of its
// object. It trots and then gallops with the speed its object moves at (or
// the animator's `speedParameter` when it has one), so whatever moves the
// wolf, a navigation agent or the server's copy arriving over the network,
// moves its legs. A bite (the animator's `biteParameter` trigger, or Bite())
// snaps the head down and the jaw open for a moment. A wind-up (the
// `windUpParameter` trigger, or WindUp()) first draws the head up and back,
// crouching, for `windUpSeconds`, then bites: an attack that starts with it
// shows the player what is coming before the bite lands.
#include <array>
#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Animator;

class WolfModel : public Component {
  public:
    // Joint angles in degrees; legs pitch about their sideways axis, negative forward.
    struct Joints {
        float frontLeft = 0, frontRight = 0, backLeft = 0, backRight = 0;
        float frontKnees = 0, backKnees = 0;
        float neck = 0;  // positive lowers the head
        float jaw = 0;   // positive opens it
        float tail = 0;  // side to side
        float bob = 0;   // metres the body rises
    };
    static constexpr float kBiteSeconds = 0.4f;

    // Template fields.
    Animator* animator = nullptr;  // default: the Animator of this object, if any
    std::string speedParameter = "Speed";
    std::string biteParameter = "Bite";
    std::string windUpParameter = "WindUp";
    float windUpSeconds = 0.3f;
    glm::vec4 furColor{0.42f, 0.4f, 0.37f, 1};
    glm::vec4 bellyColor{0.62f, 0.58f, 0.52f, 1};
    float gallopSpeed = 4;  // from here on the trot is a gallop

    void Bite();
    void WindUp();
    bool biting() const { return biteLeft_ > 0; }
    bool windingUp() const { return windUpLeft_ > 0; }
    float speed() const { return speed_; }
    const Joints& joints() const { return joints_; }

    // The joints for a speed at a point of the cycle (radians), with `bite`
    // 0 (none) to 1 (done) through a bite.
    static Joints Pose(float speed, float phase, float bite, float gallopSpeed);
    // Adds the wind-up, 0 (none) to 1 (ready to snap), to a pose.
    static void AddWindUp(Joints& joints, float windUp);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    enum Joint {
        kFrontLeft,
        kFrontRight,
        kBackLeft,
        kBackRight,
        kFrontLeftKnee,
        kFrontRightKnee,
        kBackLeftKnee,
        kBackRightKnee,
        kNeck,
        kJaw,
        kTail,
        kFrame,
        kJointCount
    };
    void Build();
    Transform* Node(const char* name, Transform* parent, const Vector3& at);
    void Part(Transform* parent, const char* kind, const Vector3& size, const Vector3& center,
              const glm::vec4& color);
    float MeasuredSpeed(float dt);
    void Apply();

    std::array<Transform*, kJointCount> nodes_{};
    Joints joints_;
    Vector3 lastPosition_{0, 0, 0};
    bool measured_ = false;
    float speed_ = 0, phase_ = 0, biteLeft_ = 0, windUpLeft_ = 0;
};

}  // namespace kestrow
