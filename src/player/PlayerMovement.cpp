/*
 * Moves a character in fixed physics steps: from input on its owner's client, by replaying moves
 * elsewhere. Update only latches key presses, as frames and physics steps do not line up;
 * FixedUpdate then reads the axes, picks the state, moves the controller and sends the resulting
 * position and yaw to the server. The step cycle grows with speed and time, and both the footstep
 * sounds and the leading leg are derived from it. Trigger callbacks remember the ladder and water
 * colliders the character has touched.
 */
#include "player/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "player/PlayerLook.h"
#include "vitals/Combat.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"

namespace kestrow {

namespace {

// Below this an input vector counts as no input at all (a resting stick).
constexpr float kInputThreshold = 1e-5f;

}  // namespace

// The quoted names are independent of the C++ names: renaming a member leaves its registered name
// as it was, and a new tunable needs its own line here.
KESTROW_COMPONENT(PlayerMovement) {
    type.Base<NetworkBehaviour>();
    type.Ref("animator", &PlayerMovement::animator);
    type.Ref("controller", &PlayerMovement::controller);
    type.Ref("feetAudio", &PlayerMovement::feetAudio);
    type.Ref("look", &PlayerMovement::look);
    type.Ref("controllerCollider", &PlayerMovement::controllerCollider);
    type.Ref("health", &PlayerMovement::health);
    type.Ref("combat", &PlayerMovement::combat);
    type.Ref("endurance", &PlayerMovement::endurance);
    type.Field("rotationSpeed", &PlayerMovement::rotationSpeed);
    type.Field("walkSpeed", &PlayerMovement::walkSpeed);
    type.Field("walkAcceleration", &PlayerMovement::walkAcceleration);
    type.Field("walkDeceleration", &PlayerMovement::walkDeceleration);
    type.Field("runSpeed", &PlayerMovement::runSpeed);
    type.Field("runStepLength", &PlayerMovement::runStepLength);
    type.Field("runStepInterval", &PlayerMovement::runStepInterval);
    type.Field("runCycleLegOffset", &PlayerMovement::runCycleLegOffset);
    type.Field("runKey", &PlayerMovement::runKey);
    type.Field("crouchSpeed", &PlayerMovement::crouchSpeed);
    type.Field("crouchAcceleration", &PlayerMovement::crouchAcceleration);
    type.Field("crouchDeceleration", &PlayerMovement::crouchDeceleration);
    type.Field("crouchKey", &PlayerMovement::crouchKey);
    type.Field("crawlSpeed", &PlayerMovement::crawlSpeed);
    type.Field("crawlAcceleration", &PlayerMovement::crawlAcceleration);
    type.Field("crawlDeceleration", &PlayerMovement::crawlDeceleration);
    type.Field("crawlKey", &PlayerMovement::crawlKey);
    type.Field("swimSpeed", &PlayerMovement::swimSpeed);
    type.Field("swimAcceleration", &PlayerMovement::swimAcceleration);
    type.Field("swimDeceleration", &PlayerMovement::swimDeceleration);
    type.Field("swimSurfaceOffset", &PlayerMovement::swimSurfaceOffset);
    type.Field("underwaterThreshold", &PlayerMovement::underwaterThreshold);
    type.Field("canStandInWaterCheckLayers", &PlayerMovement::canStandInWaterCheckLayers);
    type.Field("jumpSpeed", &PlayerMovement::jumpSpeed);
    type.Field("airborneAcceleration", &PlayerMovement::airborneAcceleration);
    type.Field("airborneDeceleration", &PlayerMovement::airborneDeceleration);
    type.Field("fallMinimumMagnitude", &PlayerMovement::fallMinimumMagnitude);
    type.Field("fallDamageMinimumMagnitude", &PlayerMovement::fallDamageMinimumMagnitude);
    type.Field("fallDamageMultiplier", &PlayerMovement::fallDamageMultiplier);
    type.Field("climbSpeed", &PlayerMovement::climbSpeed);
    type.Field("gravityMultiplier", &PlayerMovement::gravityMultiplier);
    type.Field("minMoveBuffer", &PlayerMovement::minMoveBuffer);
    type.Field("combineMovesAfter", &PlayerMovement::combineMovesAfter);
    type.Field("maxMoveBuffer", &PlayerMovement::maxMoveBuffer);
    type.Field("rubberDistance", &PlayerMovement::rubberDistance);
    type.Field("moveClaimSlack", &PlayerMovement::moveClaimSlack);
    type.Field("maxRefusedMoves", &PlayerMovement::maxRefusedMoves);
    type.Field("refusedMovesWindow", &PlayerMovement::refusedMovesWindow);
    type.Field("footstepSounds", &PlayerMovement::footstepSounds);
    type.Field("jumpSound", &PlayerMovement::jumpSound);
    type.Field("landSound", &PlayerMovement::landSound);
    type.Field("debugVisibilityCurve", &PlayerMovement::debugVisibilityCurve);
    type.Field("state", &PlayerMovement::state);
}

// References already set are kept. The collider falls back to the controller, so the controller
// has to be looked up first.
void PlayerMovement::Awake() {
    if (!controller) controller = GetComponent<CharacterController>();
    if (!controllerCollider) controllerCollider = controller;
    camera = Camera::Main(world());
    ValidateBufferSizes();
}

// The buffer sizes depend on each other; a template that gets them wrong is
// put right in this order, the lower bound winning where a range is empty, and
// never beyond what the queue holds.
void PlayerMovement::ValidateBufferSizes() {
    // Tests the low bound first, so `low` is returned even when it lies above `high`; the steps
    // below depend on that.
    auto clamp = [](int32_t value, int32_t low, int32_t high) {
        return value < low ? low : value > high ? high : value;
    };
    const auto capacity = static_cast<int32_t>(MoveQueue::kCapacity);
    // Each line uses the results of those before it, so the order matters. Sizes of 5, 3 and 4
    // become 4 (capped by the maximum), then 5 (one above the minimum), then 6 (one above that).
    minMoveBuffer = clamp(minMoveBuffer, 1, maxMoveBuffer);
    combineMovesAfter = clamp(combineMovesAfter, minMoveBuffer + 1, maxMoveBuffer);
    maxMoveBuffer = clamp(maxMoveBuffer, combineMovesAfter + 1, capacity);
}

void PlayerMovement::Update() {
    if (isLocalPlayer()) LatchInput();
}

void PlayerMovement::FixedUpdate() {
    if (!controller) return;
    // Tested before the server and client roles, so a host's own character is driven by its input
    // and not replayed.
    if (isLocalPlayer()) {
        OwnerStep();
    } else if (isServer() || isClient()) {
        ReplayStep();
        if (replayQueued_) return;  // the step ends once the queued replay is done
    }
    EndStep();
}

InputService* PlayerMovement::input() const {
    return world().service<InputService>();
}

// The physics step's length, not the frame's, since movement and the step cycle advance in
// FixedUpdate.
float PlayerMovement::dt() const {
    return world().clock().fixedDeltaTime();
}

// A press between two physics steps must reach the next one, so the flags
// stay set until the step that reads them is over.
void PlayerMovement::LatchInput() {
    InputService* in = input();
    // While AnyInputActive is true new presses are dropped, not kept for later; ReadStepInput
    // ignores the axes under the same condition.
    if (!in || in->AnyInputActive()) return;
    if (in->GetButtonDown("Jump")) jumpKeyPressed = true;
    if (in->GetKeyDown(crawlKey)) crawlKeyPressed = true;
    if (in->GetButtonDown("Crouch")) crouchKeyPressed = true;
}

PlayerMovement::StepInput PlayerMovement::ReadStepInput() const {
    StepInput step;
    InputService* in = input();
    if (!in || in->AnyInputActive()) return step;
    const Vector2 raw{in->GetAxis("Horizontal"), in->GetAxis("Vertical")};
    // Dividing by the length makes (0.3, 0.4), of length 0.5, into (0.6, 0.8), and keeps diagonals
    // no faster than straight moves. The threshold also prevents a division by zero.
    const float length = glm::length(raw);
    // Any stick deflection asks for the full speed, as on a keyboard.
    if (length > kInputThreshold) step.direction = raw / length;
    // Turns the stick's direction into world space along the body's own axes: y is forward, x is
    // right.
    step.desired =
        transform().forward() * step.direction.y + transform().right() * step.direction.x;
    step.turn = in->GetAxis("Horizontal2");
    step.run = in->GetKey(runKey);
    return step;
}

// The state is updated before the move and the step is sent after it, so the server receives the
// new state together with the position it led to.
void PlayerMovement::OwnerStep() {
    const StepInput in = ReadStepInput();
    state = UpdateState(in);
    // Taken before the move, which gives the controller a new velocity. Once grounded it is no
    // longer written, so the speed of the fall is still known after landing.
    if (!controller->isGrounded()) lastFall = controller->velocity();
    MoveController(moveDir * dt());
    velocity = controller->velocity();
    SendStep();
    UpdateJumpLeg();
    // Cleared only here, after the whole step has seen them. If two physics steps run in one
    // frame, the second finds no press and cannot jump twice.
    jumpKeyPressed = false;
    crawlKeyPressed = false;
    crouchKeyPressed = false;
}

// Without a connected client the step stays local and is not stored for later sending.
void PlayerMovement::SendStep() {
    NetworkClient* client = world().service<NetworkClient>();
    if (!client || !client->isConnected()) return;
    CmdFixedMove(
        Move{route, state, transform().position(), math::PackAngle(transform().eulerAngles().y)});
}

// Our animator has no clips with a normalised time, so the stride is taken
// from the step cycle instead: one left and one right footstep per cycle.
void PlayerMovement::UpdateJumpLeg() {
    // The lower bound avoids a division by zero. With an interval of 5 and no offset the stride is
    // 10: a cycle of 12 gives 0.2 and leg 1, a cycle of 17 gives 0.7 and leg -1.
    const float stride = 2 * std::max(runStepInterval, 1e-3f);
    const float cycle = math::Repeat(stepCycle / stride + runCycleLegOffset, 1);
    jumpLeg = cycle < 0.5f ? 1.0f : -1.0f;
}

void PlayerMovement::ProgressStepCycle(const StepInput& in, float speed) {
    const Vector3 v = controller->velocity();
    // Needs both real motion and input, so neither pushing against a wall nor sliding without
    // input makes footsteps.
    if (v != Vector3(0) && in.direction != Vector2(0)) {
        const float k = state == MoveState::WALKING ? 1.0f : runStepLength;
        // Walking at velocity 5 and speed 5 with a step of 0.02 s adds (5 + 5) * 0.02 = 0.2. In
        // other states runStepLength scales the second part; below 1 it spaces the footsteps
        // further apart.
        stepCycle += (glm::length(v) + k * speed) * dt();
    }
    if (stepCycle > nextStep) {
        // Counted from the current cycle, not from the old mark, so a large jump in the cycle
        // gives one sound and no burst to catch up.
        nextStep = stepCycle + runStepInterval;
        PlayFootStepAudio();
    }
}

// Never the same clip twice in a row: the last one sits at 0 and the pick starts at 1.
void PlayerMovement::PlayFootStepAudio() {
    // With fewer than two clips there is no index from 1 up to pick, so nothing is played.
    if (!controller->isGrounded() || !feetAudio || footstepSounds.size() < 2) return;
    const int n = world().random().Range(1, static_cast<int>(footstepSounds.size()));
    feetAudio->PlayOneShot(footstepSounds[static_cast<size_t>(n)]);
    // From A, B, C a pick of 2 plays C and leaves C, B, A, so the next pick is B or A. This
    // reorders the member list itself.
    std::swap(footstepSounds[static_cast<size_t>(n)], footstepSounds[0]);
}

// An empty clip name means no sound and leaves the source's current clip in place.
void PlayerMovement::PlayClip(const std::string& clip) {
    if (!feetAudio || clip.empty()) return;
    feetAudio->clip = clip;
    feetAudio->Play();
}

// Runs only where a client is active. A newly entered ladder or water collider replaces the one
// remembered before.
void PlayerMovement::OnTriggerEnter(Collider& other) {
    NetworkClient* client = world().service<NetworkClient>();
    if (!client || !client->active()) return;
    if (other.gameObject().CompareTag("Ladder")) ladderCollider.Reset(&other);
    if (other.gameObject().CompareTag("Water")) waterCollider.Reset(&other);
}

// Leaving a ladder is told by its bounds, while climbing; only water uses the exit.
void PlayerMovement::OnTriggerExit(Collider& other) {
    NetworkClient* client = world().service<NetworkClient>();
    if (!client || !client->active()) return;
    if (other.gameObject().CompareTag("Water")) waterCollider.Reset();
}

}  // namespace kestrow
