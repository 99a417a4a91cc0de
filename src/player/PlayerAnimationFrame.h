#pragma once
// What a player's animation controllers are told once per frame, gathered by
// Player from its movement, health, controller and hotbar, and how it is
// applied to one Animator. Apply is a plain function of the frame so that
// every rule (the climbing freeze, the upper-body flags) is testable without
// a moving player.
#include <cstdint>
#include <string_view>

#include "platform/engine/MathUtil.h"
#include "vitals/MoveState.h"

namespace kestrow {

class Animator;

struct PlayerAnimationFrame {
    bool dead = false;
    Vector3 localVelocity{0, 0, 0};  // the movement's velocity in the player's own axes
    float lastFallY = 0;
    float turn = 0;  // degrees turned since the last frame, positive to the right
    MoveState state = MoveState::IDLE;
    bool grounded = false;  // the character controller's flag
    float jumpLeg = 1;
    int32_t selectedAmount = 0;  // amount in the selected hotbar slot
    // The held weapon's own upper-body flag; blank for none.
    std::string_view weaponParameter;

    float directionDampening = 0.05f;  // seconds
    float turnDampening = 0.1f;
};

// Sets every parameter of the frame on `animator`; `deltaTime` drives the damping.
void ApplyPlayerAnimation(Animator& animator, const PlayerAnimationFrame& frame, float deltaTime);

// `current` moved towards `target`, closing the gap with time constant
// `dampening` seconds over `deltaTime`; no dampening jumps straight there.
float DampTowards(float current, float target, float dampening, float deltaTime);

}  // namespace kestrow
