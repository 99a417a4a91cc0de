/*
 * Plays a short flash and a short rocking after a hit, each driven by its own countdown. React
 * starts them, LateUpdate counts them down and works out the look from the time elapsed, and
 * EndFlash and EndShake put the original colours and rotation back. Those originals are recorded
 * only when no flash or shake is running, so a hit in the middle of one restarts its time without
 * taking a changed look for the original.
 */
#include "level/HitReaction.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/render/MeshShape.h"
#include "vitals/Combat.h"

namespace kestrow {

KESTROW_COMPONENT(HitReaction) {
    type.Ref("combat", &HitReaction::combat);
    type.Field("flashColor", &HitReaction::flashColor);
    type.Field("flashSeconds", &HitReaction::flashSeconds);
    type.Field("shakeNode", &HitReaction::shakeNode);
    type.Field("shakeDegrees", &HitReaction::shakeDegrees);
    type.Field("shakeSeconds", &HitReaction::shakeSeconds);
}

namespace {

constexpr float kRockingPerSecond = 7;  // full swings a second

}  // namespace

// A sine wave under an envelope that falls with the square of the time left. With 10 degrees over
// 0.35 s, at 0.035 s the envelope is 0.9 * 0.9 = 0.81 and the sine is near its peak, which gives
// about 8.1 degrees. Outside the shake, or with no duration, the angle is 0.
float HitReaction::ShakeAngle(float t, float seconds, float degrees) {
    if (!(seconds > 0) || t < 0 || t >= seconds) return 0;
    const float left = 1 - t / seconds;
    return degrees * left * left * std::sin(t * kRockingPerSecond * 2 * math::kPi);
}

// Full at the moment of the hit, then a straight line down: 0.05 s into a 0.2 s flash gives 0.75.
float HitReaction::FlashAmount(float t, float seconds) {
    if (!(seconds > 0) || t < 0 || t >= seconds) return 0;
    return 1 - t / seconds;
}

void HitReaction::Awake() {
    if (!combat) combat = GetComponent<Combat>();
    // The hit normal is the last one this client saw: the event carries the amount only.
    if (combat)
        combat->onClientReceivedDamage.AddListener(
            [this](int32_t) { React(combat->lastReceivedHit().normal); });
}

// The local player's own hurt is the HUD's to show: a flash would tint the
// held weapon in front of its eyes.
void HitReaction::React(const Vector3& hitNormal) {
    const NetworkIdentity* identity = GetComponent<NetworkIdentity>();
    if (identity && identity->isLocalPlayer()) return;
    if (flashSeconds > 0) StartFlash();
    if (shakeDegrees != 0) StartShake(hitNormal);
}

void HitReaction::StartFlash() {
    // During a flash the shapes carry tinted colours, so recording them again would make the tint
    // permanent.
    if (flashLeft_ <= 0)
        for (MeshShape* shape : gameObject().GetComponentsInChildren<MeshShape>())
            flashed_.emplace_back(shape, shape->color);
    flashLeft_ = flashSeconds;
}

void HitReaction::EndFlash() {
    // The references are weak: a shape destroyed during the flash is skipped.
    for (auto& [shape, color] : flashed_)
        if (MeshShape* alive = shape.get()) alive->color = color;
    flashed_.clear();
    flashLeft_ = 0;
}

void HitReaction::StartShake(const Vector3& hitNormal) {
    if (shakeLeft_ <= 0) {
        Transform* node = shakeNode.empty() ? &transform() : transform().Find(shakeNode);
        if (!node) return;
        shaken_ = &node->gameObject();
        restRotation_ = node->localRotation();
    }
    // Rocked about the level axis across the blow, so the top gives way from it.
    Vector3 away{-hitNormal.x, 0, -hitNormal.z};
    // A blow from straight above or below has no level direction, and normalizing a zero vector
    // would give NaN.
    if (glm::length(away) < 1e-4f) away = transform().forward();
    const Vector3 axis = glm::normalize(glm::cross(Vector3(0, 1, 0), glm::normalize(away)));
    const GameObject* node = shaken_.get();
    if (!node) return;
    const Transform* parent = node->transform().parent();
    // The rotation is applied in front of the node's local one, so the axis has to be in the
    // parent's space.
    shakeAxis_ = parent ? glm::inverse(parent->rotation()) * axis : axis;
    shakeLeft_ = shakeSeconds;
}

void HitReaction::EndShake() {
    if (GameObject* node = shaken_.get()) node->transform().SetLocalRotation(restRotation_);
    shaken_.Reset();
    shakeLeft_ = 0;
}

void HitReaction::LateUpdate() {
    const float dt = world().deltaTime();
    if (flashLeft_ > 0) {
        flashLeft_ -= dt;
        if (flashLeft_ <= 0) {
            EndFlash();
        } else {
            const float k = FlashAmount(flashSeconds - flashLeft_, flashSeconds);
            // Mixed from the recorded colour, not the current one, so the tint does not build up
            // from frame to frame.
            for (auto& [shape, color] : flashed_)
                if (MeshShape* alive = shape.get()) alive->color = glm::mix(color, flashColor, k);
        }
    }
    GameObject* node = shaken_.get();
    if (shakeLeft_ > 0 && node) {
        shakeLeft_ -= dt;
        if (shakeLeft_ <= 0) return EndShake();
        const float angle = ShakeAngle(shakeSeconds - shakeLeft_, shakeSeconds, shakeDegrees);
        node->transform().SetLocalRotation(glm::angleAxis(glm::radians(angle), shakeAxis_) *
                                           restRotation_);
    }
}

void HitReaction::OnDestroy() {
    flashed_.clear();
    shaken_.Reset();
}

}  // namespace kestrow
