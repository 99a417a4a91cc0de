#pragma once
// What the inverse kinematics of a body is asked to do in one frame: where
// to look and how much of the body turns with the look, and where each hand
// and elbow should go. IKHandling fills it; the procedural body reads it.
#include "platform/engine/MathUtil.h"

namespace kestrow {

struct IKGoals {
    struct LookAt {
        float weight = 0;
        float bodyWeight = 0;
        float headWeight = 0;
        float eyesWeight = 0;
        float clampWeight = 1;
        Vector3 position{0, 0, 0};
    };
    struct Hand {
        float positionWeight = 0;
        float rotationWeight = 0;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };
    struct Hint {
        float weight = 0;
        Vector3 position{0, 0, 0};
    };

    LookAt lookAt;
    Hand rightHand, leftHand;
    Hint rightElbow, leftElbow;
};

}  // namespace kestrow
