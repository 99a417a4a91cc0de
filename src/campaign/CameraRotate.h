#pragma once
// The menu's orbit camera: it circles a target, turns while the left mouse
// button drags, zooms with the wheel (or middle button with left Alt and left
// Control), and when left alone for `rotateOnOff` seconds starts turning by
// itself, slowly speeding up. The speeds are per update, not per second: the
// step constant 0.02 stands in for the frame time, so the feel does not change
// with the frame rate's jitter. Client side, after all frame updates.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"

namespace kestrow {

class CameraRotate : public Component {
  public:
    static constexpr float kStep = 0.02f;

    GameObject* targetObject = nullptr;  // made at Init when missing
    Vector3 targetOffset{0, 0, 0};
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int32_t yMinLimit = -80;
    int32_t yMaxLimit = 80;
    int32_t zoomSpeed = 40;
    float zoomDampening = 5;
    float rotateOnOff = 1;  // idle seconds before turning by itself; 0 or less: never

    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    Quaternion currentRotation{1, 0, 0, 0};
    Quaternion desiredRotation{1, 0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 position{0, 0, 0};
    float idleTimer = 0;
    float idleSmooth = 0;

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Init();

    // Wraps once into -360..360, then clamps to min..max.
    static float ClampAngle(float angle, float min, float max);

  private:
    void Zoom(float scroll);
    void Drag(float mouseX, float mouseY);
    void Idle();
    void TurnTowards(float t);

    WeakRef<GameObject> target_;
};

}  // namespace kestrow
