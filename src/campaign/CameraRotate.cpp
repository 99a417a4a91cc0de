/*
 * Holds a camera on an orbit described by two angles and a distance. Init seeds these from the
 * current transform and the target. Each LateUpdate then takes one path, middle-button zoom, left
 * drag or idle; the last two change the angles and ease the rotation towards them. The wheel zoom
 * follows, and the position is derived last because it needs both the new rotation and the new
 * distance.
 */
#include "campaign/CameraRotate.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"

namespace kestrow {

namespace {

// Interpolates and renormalises, along the shorter way round.
Quaternion Nlerp(const Quaternion& from, Quaternion to, float t) {
    t = math::Clamp01(t);
    // A quaternion and its negative are the same rotation; flipping the sign when the dot product
    // is negative avoids the long way round.
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1 - t) + to * t);
}

}  // namespace

KESTROW_COMPONENT(CameraRotate) {
    type.Ref("targetObject", &CameraRotate::targetObject);
    type.Field("targetOffset", &CameraRotate::targetOffset);
    type.Field("averageDistance", &CameraRotate::averageDistance);
    type.Field("maxDistance", &CameraRotate::maxDistance);
    type.Field("minDistance", &CameraRotate::minDistance);
    type.Field("xSpeed", &CameraRotate::xSpeed);
    type.Field("ySpeed", &CameraRotate::ySpeed);
    type.Field("yMinLimit", &CameraRotate::yMinLimit);
    type.Field("yMaxLimit", &CameraRotate::yMaxLimit);
    type.Field("zoomSpeed", &CameraRotate::zoomSpeed);
    type.Field("zoomDampening", &CameraRotate::zoomDampening);
    type.Field("rotateOnOff", &CameraRotate::rotateOnOff);
}

float CameraRotate::ClampAngle(float angle, float min, float max) {
    // Only one turn is undone: 370 becomes 10 and stays within -80..80, while 350 is not wrapped
    // and clamps to 80.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return math::Clamp(angle, min, max);
}

void CameraRotate::Start() {
    Init();
}

void CameraRotate::OnEnable() {
    Init();
}

// Runs from both OnEnable and Start; a target made by the first run is kept in target_ and reused
// by the next.
void CameraRotate::Init() {
    Transform& t = transform();
    if (!target_ && targetObject) target_ = targetObject;
    if (!target_) {
        GameObject* made = world().CreateObject("Cam Target");
        // Placed straight ahead at the average distance, so with a zero offset the orbit begins
        // where the camera already stands.
        made->transform().SetPosition(t.position() + t.forward() * averageDistance);
        target_ = made;
        targetObject = made;
    }
    currentDistance = desiredDistance = averageDistance;
    position = t.position();
    rotation = currentRotation = desiredRotation = t.rotation();
    xDeg = math::Angle(math::kRight, t.right());
    yDeg = math::Angle(math::kUp, t.up());
    position = target_->transform().position() -
               (rotation * math::kForward * currentDistance + targetOffset);
}

void CameraRotate::LateUpdate() {
    auto* input = world().service<InputService>();
    bool middle = input && input->GetMouseButton(MouseButton::Middle);
    bool left = input && input->GetMouseButton(MouseButton::Left);
    // Without an input service both button flags are false, so this branch and the drag never
    // touch the null pointer.
    if (middle && input->GetKey(KeyCode::LeftAlt) && input->GetKey(KeyCode::LeftControl))
        desiredDistance -= input->GetAxis("Mouse Y") * kStep * static_cast<float>(zoomSpeed) *
                           0.125f * std::fabs(desiredDistance);
    else if (left)
        Drag(input->GetAxis("Mouse X"), input->GetAxis("Mouse Y"));
    else
        Idle();
    Zoom(input ? input->GetAxis("Mouse ScrollWheel") : 0);
    if (GameObject* target = target_.get()) {
        position = target->transform().position() -
                   (rotation * math::kForward * currentDistance + targetOffset);
        transform().SetPosition(position);
    }
}

void CameraRotate::Drag(float mouseX, float mouseY) {
    xDeg += mouseX * xSpeed * kStep;
    yDeg -= mouseY * ySpeed * kStep;
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    TurnTowards(kStep * zoomDampening);
    idleTimer = 0;
    idleSmooth = 0;
}

void CameraRotate::Idle() {
    // Counts updates rather than real time: at 0.02 each, a rotateOnOff of 1 is passed after about
    // 50 updates.
    idleTimer += kStep;
    if (idleTimer > rotateOnOff && rotateOnOff > 0) {
        // Compounding, so the turn eases in over a few seconds.
        idleSmooth = math::Clamp01(idleSmooth + (idleSmooth + kStep) * 0.005f);
        // At full idleSmooth and an xSpeed of 200 this adds 0.2 degrees per update.
        xDeg += idleSmooth * xSpeed * 0.001f;
    }
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    TurnTowards(kStep * zoomDampening * 2);
}

void CameraRotate::TurnTowards(float t) {
    desiredRotation = math::Euler(yDeg, xDeg, 0);
    // Easing starts from the transform's actual rotation, so each update covers a fraction t of
    // what remains: 0.1 when dragging with the default dampening, 0.2 when idle.
    currentRotation = transform().rotation();
    rotation = Nlerp(currentRotation, desiredRotation, t);
    transform().SetRotation(rotation);
}

void CameraRotate::Zoom(float scroll) {
    // The step scales with the distance, so zooming slows close in: at distance 5 and zoomSpeed
    // 40, a scroll of 0.1 takes off 0.4.
    desiredDistance -= scroll * kStep * static_cast<float>(zoomSpeed) * std::fabs(desiredDistance);
    desiredDistance = math::Clamp(desiredDistance, minDistance, maxDistance);
    currentDistance = math::Lerp(currentDistance, desiredDistance, kStep * zoomDampening);
}

}  // namespace kestrow
