#pragma once
// A simple procedural body: shapes one node (`body`, a child made of
// MeshShapes) into standing, crouching, crawling, swimming or dead from the Animator's
// bools, easing between them. It turns the body about the object's pivot (the
// feet), so crouching squats in place and crawling and death lay it down
// forwards and on its side. An optional `arms` node shows the upper body:
// raised forward while any of the holding parameters is set (a weapon or tool
// in hand), hanging down otherwise. Runs headless too: the pose is plain
// transform state, which the server keeps for the hit zones on the body.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Animator;

enum class BodyPoseKind { Standing, Crouching, Crawling, Swimming, Dead };

class BodyPose : public Component {
  public:
    // Template fields.
    Animator* animator = nullptr;  // default: the Animator of this object
    Transform* body = nullptr;
    Transform* arms = nullptr;  // optional
    std::vector<std::string> holdingParameters{"UPPERBODY_RIFLE", "UPPERBODY_PISTOL",
                                               "UPPERBODY_AXE"};
    std::string crouchingParameter = "CROUCHING";
    std::string crawlingParameter = "CRAWLING";
    std::string deadParameter = "DEAD";
    std::string swimmingParameter = "SWIMMING";
    float crouchHeight = 0.65f;  // fraction of the standing height
    float lyingHeight = 0.3f;    // metres the lying body's axis stays above the feet
    float swimmingLift = 0.9f;   // metres a swimmer's body floats above its feet
    float swimmingPitch = 70;    // degrees a swimmer leans forward
    float blendSpeed = 4;        // pose changes per second

    // What the parameters ask for now (dead wins over swimming over crawling
    // over crouching).
    BodyPoseKind wantedPose() const;
    // True while the upper body holds something (any holding parameter set).
    bool holding() const;
    // True once the body and the arms have reached the wanted pose.
    bool settled() const;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    struct Shape {
        float height = 1, pitch = 0, roll = 0, lift = 0;
    };
    Shape Target() const;
    void Apply();

    Vector3 restPosition_{0, 0, 0};
    Quaternion restRotation_{1, 0, 0, 0};
    Vector3 restScale_{1, 1, 1};
    Quaternion armsRest_{1, 0, 0, 0};
    Shape current_;
    float armsPitch_ = 0;  // degrees, negative raises the arms forward
};

}  // namespace kestrow
