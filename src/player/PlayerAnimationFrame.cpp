#include "player/PlayerAnimationFrame.h"

#include <cmath>
#include <string>

#include "core/Extensions.h"
#include "platform/animation/Animator.h"

namespace kestrow {

namespace {

void SetDamped(Animator& animator, std::string_view name, float target, float dampening,
               float deltaTime) {
    animator.SetFloat(name, DampTowards(animator.GetFloat(name), target, dampening, deltaTime));
}

void ApplyMovement(Animator& animator, const PlayerAnimationFrame& frame, float deltaTime) {
    SetDamped(animator, "DirX", frame.localVelocity.x, frame.directionDampening, deltaTime);
    SetDamped(animator, "DirY", frame.localVelocity.y, frame.directionDampening, deltaTime);
    SetDamped(animator, "DirZ", frame.localVelocity.z, frame.directionDampening, deltaTime);
    animator.SetFloat("LastFallY", frame.lastFallY);
    SetDamped(animator, "Turn", frame.turn, frame.turnDampening, deltaTime);
    animator.SetBool("CROUCHING", frame.state == MoveState::CROUCHING);
    animator.SetBool("CRAWLING", frame.state == MoveState::CRAWLING);
    animator.SetBool("CLIMBING", frame.state == MoveState::CLIMBING);
    animator.SetBool("SWIMMING", frame.state == MoveState::SWIMMING);
    // A player hanging still on a ladder freezes mid-climb instead of climbing on the spot.
    const bool hanging = frame.state == MoveState::CLIMBING && frame.localVelocity.y == 0;
    animator.speed = hanging ? 0.0f : 1.0f;
    animator.SetBool("OnGround", frame.state != MoveState::AIRBORNE);
    // The leg to jump from is only decided on the ground; in the air the last one stays.
    if (frame.grounded) animator.SetFloat("JumpLeg", frame.jumpLeg);
}

// The fixed flags are reset every frame and the weapon's own flag raised after
// them, so switching weapons never leaves two flags up. Climbing needs both hands.
void ApplyUpperBody(Animator& animator, const PlayerAnimationFrame& frame) {
    animator.SetBool("UPPERBODY_HANDS", frame.selectedAmount == 0);
    animator.SetBool("UPPERBODY_RIFLE", false);
    animator.SetBool("UPPERBODY_PISTOL", false);
    animator.SetBool("UPPERBODY_AXE", false);
    if (frame.state != MoveState::CLIMBING && frame.selectedAmount > 0 &&
        !Extensions::IsNullOrWhiteSpace(frame.weaponParameter))
        animator.SetBool(frame.weaponParameter, true);
}

}  // namespace

float DampTowards(float current, float target, float dampening, float deltaTime) {
    if (dampening <= 0) return target;
    if (deltaTime <= 0) return current;
    return target + (current - target) * std::exp(-deltaTime / dampening);
}

void ApplyPlayerAnimation(Animator& animator, const PlayerAnimationFrame& frame, float deltaTime) {
    animator.SetBool("DEAD", frame.dead);
    ApplyMovement(animator, frame, deltaTime);
    ApplyUpperBody(animator, frame);
}

}  // namespace kestrow
