// The local player's state machine: each state first computes this step's
// movement, then its rules run in order and the first that fires decides the
// next state. A rule whose height change the controller refuses (no room to
// stand up) does not fire.
#include <algorithm>
#include <optional>
#include <string>

#include "core/Utils.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"

namespace kestrow {

namespace {

bool Any(const Vector2& input) {
    return input != Vector2(0);
}

}  // namespace

// Returns the next state without storing it. The handlers leave this step's movement in moveDir
// and horizontalSpeed, and these carry over into the next call.
MoveState PlayerMovement::UpdateState(const StepInput& in) {
    switch (state) {
        case MoveState::IDLE:
            return UpdateIdle(in);
        case MoveState::WALKING:
        case MoveState::RUNNING:
            return UpdateWalkingOrRunning(in);
        case MoveState::CROUCHING:
            return UpdateCrouching(in);
        case MoveState::CRAWLING:
            return UpdateCrawling(in);
        case MoveState::AIRBORNE:
            return UpdateAirborne(in);
        case MoveState::CLIMBING:
            return UpdateClimbing(in);
        case MoveState::SWIMMING:
            return UpdateSwimming(in);
        case MoveState::DEAD:
            return UpdateDead();
    }
    // Only a template can put a number here that names no state.
    world().log().Error("Unhandled Movement State: " + std::to_string(static_cast<int>(state)));
    return state;
}

MoveState PlayerMovement::UpdateIdle(const StepInput& in) {
    RotateWithKeys(in);
    // The target is 0 whatever the input, so leftover speed runs down even in the step that starts
    // a walk.
    GroundMove(in, 0, walkDeceleration, walkDeceleration);
    if (Died()) {
        TrySetHeightFactor(0.25f);
        return MoveState::DEAD;
    }
    if (!isGroundedWithinTolerance()) {
        sprintingBeforeAirborne = false;
        return MoveState::AIRBORNE;
    }
    if (JumpRequested()) {
        Jump(false);
        return MoveState::AIRBORNE;
    }
    // Here a refused key press ends the step in IDLE: the ladder, water and walking rules below
    // are not tried until a later step.
    if (crouchKeyPressed) return TrySetHeightFactor(0.5f) ? MoveState::CROUCHING : MoveState::IDLE;
    if (crawlKeyPressed) return TrySetHeightFactor(0.25f) ? MoveState::CRAWLING : MoveState::IDLE;
    if (ladderCollider) {
        EnterLadder();
        return MoveState::CLIMBING;
    }
    if (UnderWater()) return TrySetHeightFactor(0.25f) ? MoveState::SWIMMING : MoveState::IDLE;
    return Any(in.direction) ? MoveState::WALKING : MoveState::IDLE;
}

MoveState PlayerMovement::UpdateWalkingOrRunning(const StepInput& in) {
    RotateWithKeys(in);
    const float speed = WalkOrRunSpeed(in);
    GroundMove(in, speed, walkAcceleration, walkDeceleration);
    const bool running = speed == runSpeed;
    if (Died()) {
        TrySetHeightFactor(0.25f);
        return MoveState::DEAD;
    }
    if (!isGroundedWithinTolerance()) {
        sprintingBeforeAirborne = running;
        return MoveState::AIRBORNE;
    }
    if (JumpRequested()) {
        Jump(running);
        return MoveState::AIRBORNE;
    }
    // In this chain a refused height change also skips the branches after it, but control then
    // falls through to the step cycle and the player keeps walking or running.
    if (crouchKeyPressed) {
        if (TrySetHeightFactor(0.5f)) {
            // moveDir was already built from the old speed, so the cap shows from the next step
            // on: a speed of 5 with a crouchSpeed of 2 continues from 2.
            horizontalSpeed = std::min(horizontalSpeed, crouchSpeed);
            return MoveState::CROUCHING;
        }
    } else if (crawlKeyPressed) {
        if (TrySetHeightFactor(0.25f)) {
            horizontalSpeed = std::min(horizontalSpeed, crawlSpeed);
            return MoveState::CRAWLING;
        }
    } else if (ladderCollider) {
        EnterLadder();
        return MoveState::CLIMBING;
    } else if (UnderWater()) {
        if (TrySetHeightFactor(0.25f)) return MoveState::SWIMMING;
    } else if (moveDir.x == 0 && moveDir.z == 0) {
        // Exactly zero on purpose: a speed still decaying keeps the walk going.
        return MoveState::IDLE;
    }
    ProgressStepCycle(in, speed);
    return speed == walkSpeed ? MoveState::WALKING : MoveState::RUNNING;
}

MoveState PlayerMovement::UpdateCrouching(const StepInput& in) {
    RotateWithKeys(in);
    GroundMove(in, crouchSpeed, crouchAcceleration, crouchDeceleration);
    if (Died()) {
        TrySetHeightFactor(0.25f);
        return MoveState::DEAD;
    }
    if (!isGroundedWithinTolerance()) {
        // Leaving the ground needs the full height. Under a low ceiling the state stays CROUCHING,
        // and the same test runs again next step.
        if (TrySetHeightFactor(1)) {
            sprintingBeforeAirborne = false;
            return MoveState::AIRBORNE;
        }
    } else if (jumpKeyPressed || crouchKeyPressed) {
        // Jumping from a crouch only stands up.
        if (TrySetHeightFactor(1)) return MoveState::IDLE;
    } else if (crawlKeyPressed) {
        if (TrySetHeightFactor(0.25f)) {
            horizontalSpeed = std::min(horizontalSpeed, crawlSpeed);
            return MoveState::CRAWLING;
        }
    } else if (ladderCollider || UnderWater()) {
        if (auto next = ClimbOrSwimFromLowStance()) return *next;
    }
    ProgressStepCycle(in, crouchSpeed);
    return MoveState::CROUCHING;
}

// From a crouch or a crawl a ladder needs room to stand up first, while deep
// water takes the swimmer's low height.
std::optional<MoveState> PlayerMovement::ClimbOrSwimFromLowStance() {
    // Callers have already found a ladder or deep water, so without a ladder the water is taken as
    // given. A refused ladder does not fall back to swimming.
    if (ladderCollider) {
        if (!TrySetHeightFactor(1)) return std::nullopt;
        EnterLadder();
        return MoveState::CLIMBING;
    }
    if (TrySetHeightFactor(0.25f)) return MoveState::SWIMMING;
    return std::nullopt;
}

// If several keys are pressed, the order is jump, crouch, crawl, and a refused one does not pass
// on to the next. Crouch asks for half height, the other two for full height.
MoveState PlayerMovement::UpdateCrawling(const StepInput& in) {
    RotateWithKeys(in);
    GroundMove(in, crawlSpeed, crawlAcceleration, crawlDeceleration);
    if (Died()) {
        TrySetHeightFactor(0.25f);
        return MoveState::DEAD;
    }
    if (!isGroundedWithinTolerance()) {
        if (TrySetHeightFactor(1)) {
            sprintingBeforeAirborne = false;
            return MoveState::AIRBORNE;
        }
    } else if (jumpKeyPressed) {
        if (TrySetHeightFactor(1)) return MoveState::IDLE;
    } else if (crouchKeyPressed) {
        if (TrySetHeightFactor(0.5f)) {
            horizontalSpeed = std::min(horizontalSpeed, crouchSpeed);
            return MoveState::CROUCHING;
        }
    } else if (crawlKeyPressed) {
        // The crawl key toggles, but only where there is room to stand.
        if (TrySetHeightFactor(1)) return MoveState::IDLE;
    } else if (ladderCollider || UnderWater()) {
        if (auto next = ClimbOrSwimFromLowStance()) return *next;
    }
    ProgressStepCycle(in, crawlSpeed);
    return MoveState::CRAWLING;
}

MoveState PlayerMovement::UpdateAirborne(const StepInput& in) {
    RotateWithKeys(in);
    const float target = sprintingBeforeAirborne ? runSpeed : walkSpeed;
    GroundMove(in, target, airborneAcceleration, airborneDeceleration);
    if (Died()) {
        TrySetHeightFactor(0.25f);
        return MoveState::DEAD;
    }
    // This uses isGrounded rather than the tolerant test: a rising jump has a vertical velocity
    // above the fall limit, so isGroundedWithinTolerance would end it as a landing at once.
    if (controller->isGrounded()) {
        PlayClip(landSound);
        nextStep = stepCycle + 0.5f;
        return MoveState::IDLE;
    }
    if (ladderCollider) {
        EnterLadder();
        return MoveState::CLIMBING;
    }
    if (UnderWater()) return TrySetHeightFactor(0.25f) ? MoveState::SWIMMING : MoveState::AIRBORNE;
    return MoveState::AIRBORNE;
}

// No turning and no gravity on a ladder: forward input climbs along the
// ladder's up axis, sideways input moves along its right axis.
MoveState PlayerMovement::UpdateClimbing(const StepInput& in) {
    if (Died()) {
        MakeUpright();
        LeaveLadder();
        TrySetHeightFactor(0.25f);
        return MoveState::DEAD;
    }
    Collider* ladder = ladderCollider.get();
    // A ladder that was destroyed under the player counts as left.
    if (!ladder || LadderExited()) {
        // LeaveLadder must clear the reference before IDLE, whose ladder rule would otherwise
        // start climbing again on the next step. MakeUpright removes the lean taken from the
        // ladder.
        MakeUpright();
        LeaveLadder();
        return MoveState::IDLE;
    }
    // Replaces all of moveDir, so no fall speed survives. With climbSpeed 3 and input (0, 1), the
    // local vector (0, 3, 0) is turned by the ladder's rotation, and a leaning ladder is climbed
    // along its slope.
    moveDir = ladder->transform().rotation() *
              Vector3(climbSpeed * in.direction.x, climbSpeed * in.direction.y, 0);
    return MoveState::CLIMBING;
}

MoveState PlayerMovement::UpdateSwimming(const StepInput& in) {
    if (Died()) {
        TrySetHeightFactor(0.25f);
        return MoveState::DEAD;
    }
    // Both exits need room for the full height and are tried before any swimming movement. While a
    // ladder is set, a refusal keeps the player swimming without testing the water depth.
    if (ladderCollider) {
        if (TrySetHeightFactor(1)) {
            EnterLadder();
            return MoveState::CLIMBING;
        }
    } else if (!UnderWater()) {
        if (TrySetHeightFactor(1)) return MoveState::IDLE;
    }
    RotateWithKeys(in);
    horizontalSpeed = AccelerateSpeed(in.direction, horizontalSpeed, swimSpeed,
                                      Any(in.direction) ? swimAcceleration : swimDeceleration);
    moveDir.x = horizontalSpeed * in.desired.x;
    moveDir.z = horizontalSpeed * in.desired.z;
    // A proportional pull that floats the capsule's bottom to just below the surface.
    Collider* water = waterCollider.get();
    // With the surface at 10, the capsule bottom at 8.5, an offset of 1 and swimSpeed 4, this
    // gives (10 - 8.5 - 1) * 4 = 2 upwards. It is 0 at a bottom of 9 and negative above that,
    // which pulls the player back down without gravity.
    moveDir.y =
        water ? (water->bounds().max.y - controllerCollider->bounds().min.y - swimSurfaceOffset) *
                    swimSpeed
              : 0;
    return MoveState::SWIMMING;
}

// Gravity still acts on the body, with no horizontal motion. Health above 0 revives the player
// into IDLE, even if the controller refuses the full height.
MoveState PlayerMovement::UpdateDead() {
    moveDir = {0, ApplyGravity(moveDir.y), 0};
    if (!health || healthCurrent() <= 0) return MoveState::DEAD;
    TrySetHeightFactor(1);
    return MoveState::IDLE;
}

// Speed is kept as one scalar and the direction comes from in.desired, so a turn does not cost
// speed. The vertical part carries over from the last moveDir, which is how a fall builds up.
void PlayerMovement::GroundMove(const StepInput& in, float target, float acceleration,
                                float deceleration) {
    horizontalSpeed = AccelerateSpeed(in.direction, horizontalSpeed, target,
                                      Any(in.direction) ? acceleration : deceleration);
    moveDir = {horizontalSpeed * in.desired.x, ApplyGravity(moveDir.y),
               horizontalSpeed * in.desired.z};
}

float PlayerMovement::AccelerateSpeed(const Vector2& input, float current, float target,
                                      float acceleration) const {
    // Input length scales the target: half input with target 5 aims at 2.5. From 2, with full
    // input, acceleration 10 and a step of 0.02 s, the speed becomes 2.2; MoveTowards does not
    // pass the target.
    return math::MoveTowards(current, glm::length(input) * target, acceleration * dt());
}

float PlayerMovement::ApplyGravity(float y) const {
    // Grounded players lose any vertical speed here, so Jump must write moveDir.y after
    // GroundMove. In the air, gravity -9.81 with multiplier 2 and a 0.02 s step adds about -0.39
    // per step.
    if (controller->isGrounded()) return 0;
    return y + PhysicsWorld::Of(world()).gravity().y * gravityMultiplier * dt();
}

void PlayerMovement::RotateWithKeys(const StepInput& in) {
    if (in.turn == 0) return;
    transform().Rotate({0, in.turn * rotationSpeed * dt(), 0});
    KeepGround();
}

float PlayerMovement::WalkOrRunSpeed(const StepInput& in) const {
    return in.run && hasEndurance() ? runSpeed : walkSpeed;
}

// The factor is relative to the default height, not the current one: with a default of 2, factor
// 0.5 gives 1 from any stance.
bool PlayerMovement::TrySetHeightFactor(float factor) {
    return controller->TrySetHeight(factor * controller->defaultHeight());
}

// Small downward speeds count as grounded, so a bump or a step down does not make the player
// airborne. With a limit of 3, -1 passes and -3 does not; rising passes as well.
bool PlayerMovement::isGroundedWithinTolerance() const {
    return controller &&
           (controller->isGrounded() || controller->velocity().y > -fallMinimumMagnitude);
}

// healthCurrent gives 0 without a health component, so the pointer is tested first.
bool PlayerMovement::Died() const {
    return health && healthCurrent() == 0;
}

bool PlayerMovement::JumpRequested() const {
    return isGroundedWithinTolerance() && !controller->isSliding() && jumpKeyPressed;
}

void PlayerMovement::Jump(bool sprinting) {
    sprintingBeforeAirborne = sprinting;
    moveDir.y = jumpSpeed;
    PlayClip(jumpSound);
}

// Too deep to stand: a ray from the surface straight down through the
// capsule's current height (times the threshold) finds no ground. The height
// is the current one, so standing up out of the water needs shallower water
// than it took to start swimming.
bool PlayerMovement::UnderWater() const {
    // With height 2 and threshold 0.9 the ray is 1.8 long, and ground 1.5 below the surface lets
    // the player stand. Swimming at height 0.5 shortens it to 0.45, so the same spot still counts
    // as deep.
    Collider* water = waterCollider.get();
    if (!water) return false;
    const Vector3 position = transform().position();
    const Vector3 origin{position.x, water->bounds().max.y, position.z};
    RaycastHit hit;
    return !Utils::RaycastWithout(origin, {0, -1, 0}, hit,
                                  controllerCollider->height * underwaterThreshold, gameObject(),
                                  canStandInWaterCheckLayers);
}

bool PlayerMovement::LadderExited() const {
    Collider* ladder = ladderCollider.get();
    return ladder && !ladder->bounds().Intersects(controllerCollider->bounds());
}

void PlayerMovement::EnterLadder() {
    if (!isLocalPlayer()) return;
    if (look) look->InitializeFreeLook();
    if (Collider* ladder = ladderCollider.get()) {
        transform().SetRotation(math::LookRotation(ladder->transform().forward()));
        KeepGround();
    }
}

void PlayerMovement::LeaveLadder() {
    ladderCollider.Reset();
}

void PlayerMovement::MakeUpright() {
    transform().SetRotation(math::Euler(0, transform().eulerAngles().y, 0));
    KeepGround();
}

}  // namespace kestrow
