#include "player/MoveClaimCheck.h"

#include <algorithm>
#include <cmath>

namespace kestrow {

// The speed allowance and its excess carry over: a client reset for going too fast
// starts again with what it had used up, not with a fresh metre.
void MoveClaimCheck::Reset(const Vector3& position, const MoveEnvelope& envelope) {
    if (!started_) {
        speed_ = envelope.runSpeed;
        excess_ = 0;
    }
    started_ = true;
    last_ = position;
    rise_ = Rise(envelope);
    HeldAt(position.y);
}

void MoveClaimCheck::Resume(const Vector3& position, const MoveEnvelope& envelope) {
    if (!started_) return Reset(position, envelope);
    last_ = position;
    lowest_ = std::min(lowest_, position.y);
}

MoveClaimCheck::Verdict MoveClaimCheck::Check(const Vector3& claim, MoveState state, bool canRun,
                                              float dt, const MoveEnvelope& envelope,
                                              const SupportAt& supportAt) {
    if (!started_) Reset(claim, envelope);
    rise_ = Rise(envelope);
    const float speedBefore = speed_;
    const float excessBefore = excess_;
    if (!FastEnough(claim, state, canRun, dt, envelope)) {
        speed_ = speedBefore;
        excess_ = excessBefore;
        return Verdict::TooFast;
    }
    if (!LowEnough(claim, supportAt)) {
        speed_ = speedBefore;
        excess_ = excessBefore;
        return Verdict::TooHigh;
    }
    last_ = claim;
    return Verdict::Accepted;
}

float MoveClaimCheck::StateSpeed(MoveState state, bool canRun, const MoveEnvelope& envelope) {
    switch (state) {
        case MoveState::IDLE:
        case MoveState::WALKING:
        case MoveState::RUNNING:
            return canRun ? envelope.runSpeed : envelope.walkSpeed;
        case MoveState::AIRBORNE:  // a sprint before the jump carries on without endurance
            return envelope.runSpeed;
        case MoveState::CROUCHING:
            return envelope.crouchSpeed;
        case MoveState::CRAWLING:
            return envelope.crawlSpeed;
        case MoveState::SWIMMING:
            return envelope.swimSpeed;
        case MoveState::CLIMBING:
            return envelope.climbSpeed;
        case MoveState::DEAD:
            return 0;
    }
    return 0;
}

bool MoveClaimCheck::FastEnough(const Vector3& claim, MoveState state, bool canRun, float dt,
                                const MoveEnvelope& envelope) {
    // A speed falls towards the new state's at the slowest braking there is.
    speed_ = std::max(StateSpeed(state, canRun, envelope), speed_ - envelope.braking * dt);
    const float allowed =
        claim.y < last_.y ? std::max(speed_, envelope.slideSpeed) : speed_;  // a slide goes down
    const float sideways = std::hypot(claim.x - last_.x, claim.z - last_.z);
    excess_ = std::max(0.0f, excess_ + sideways - allowed * dt);
    return excess_ <= envelope.slack;
}

bool MoveClaimCheck::LowEnough(const Vector3& claim, const SupportAt& supportAt) {
    if (claim.y <= reach()) {
        lowest_ = std::min(lowest_, claim.y);
        return true;
    }
    // Asked only now: walking up a slope, climbing a ladder or swimming raises the reach
    // from where the player last was.
    if (supportAt)
        if (const std::optional<float> held = supportAt(last_)) HeldAt(*held);
    lowest_ = std::min(lowest_, claim.y);
    return claim.y <= reach();
}

float MoveClaimCheck::Rise(const MoveEnvelope& envelope) {
    return envelope.jumpHeight + envelope.stepOffset + envelope.heightSlack;
}

float MoveClaimCheck::reach() const {
    return std::min(held_, lowest_) + rise_;
}

void MoveClaimCheck::HeldAt(float height) {
    held_ = height;
    lowest_ = height;
}

}  // namespace kestrow
