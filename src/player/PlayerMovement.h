#pragma once
// Moves a player character. The owning client is authoritative over its own
// movement: every physics step its local player runs the state machine below
// over the MoveState values, moves the capsule controller with collisions and
// reports the step to the server as a Move. Every other copy (the server's
// copy of a remote player, the copies on the other clients) replays those
// moves through its own controller from a small jitter buffer; the server
// compares its replay with the claimed positions and resets the client when
// they drift apart, and applies fall damage when a player lands.
//
// No replicated fields: everything travels through CmdFixedMove (owner to
// server, once per owner step), RpcFixedMove (server to observers) and
// RpcForceReset (a reset: position and the new route).
//
// Sides: Update latches input and FixedUpdate runs the state machine on the
// local player only; FixedUpdate replays on every other copy. Warp and
// RubberbandCheck are server-only. Ladders and water are picked up from the
// level's trigger volumes wherever a client runs.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"
#include "platform/input/KeyCode.h"
#include "platform/net/RemoteCall.h"
#include "platform/physics/LayerMask.h"
#include "player/LinearCurve.h"
#include "player/Move.h"
#include "player/MoveClaimCheck.h"
#include "player/MoveQueue.h"
#include "player/MovementOverlay.h"
#include "vitals/IMoveStateSource.h"
#include "vitals/MoveState.h"

namespace kestrow {

class Animator;
class AudioSource;
class Camera;
class CapsuleCollider;
class CharacterController;
class Collider;
class Combat;
class Endurance;
class Health;
class InputService;
class PlayerLook;

class PlayerMovement : public NetworkBehaviourNonAlloc, public IMoveStateSource {
    using Self = PlayerMovement;

  public:
    // Sibling components (template references).
    Animator* animator = nullptr;
    Health* health = nullptr;
    CharacterController* controller = nullptr;
    AudioSource* feetAudio = nullptr;
    Combat* combat = nullptr;
    PlayerLook* look = nullptr;
    Endurance* endurance = nullptr;
    // The controller's capsule; the controller itself unless the template says otherwise.
    CapsuleCollider* controllerCollider = nullptr;
    // The scene's main camera, taken on wake; only the debug overlay reads it.
    Camera* camera = nullptr;

    MoveState state = MoveState::IDLE;
    MoveState lastState = MoveState::IDLE;  // state at the end of the previous step
    Vector3 moveDir{0, 0, 0};               // velocity of this step, metres per second

    // Tuning (template fields). Speeds in metres per second, accelerations in
    // metres per second of speed change per second.
    float rotationSpeed = 150;  // degrees per second with the "Horizontal2" axis
    float walkSpeed = 5;
    float walkAcceleration = 15;
    float walkDeceleration = 20;
    float runSpeed = 8;
    float runStepLength = 0.7f;
    float runStepInterval = 3;
    float runCycleLegOffset = 0.2f;
    KeyCode runKey = KeyCode::LeftShift;
    float stepCycle = 0;
    float nextStep = 0;
    float crouchSpeed = 1.5f;
    float crouchAcceleration = 5;
    float crouchDeceleration = 10;
    KeyCode crouchKey = KeyCode::C;  // not read: crouching is the "Crouch" virtual button
    bool crouchKeyPressed = false;
    float crawlSpeed = 1;
    float crawlAcceleration = 5;
    float crawlDeceleration = 10;
    KeyCode crawlKey = KeyCode::V;
    bool crawlKeyPressed = false;
    float swimSpeed = 4;
    float swimAcceleration = 15;
    float swimDeceleration = 20;
    float swimSurfaceOffset = 0.25f;
    WeakRef<Collider> waterCollider;
    bool underWater = false;  // not read
    float underwaterThreshold = 0.9f;
    int32_t canStandInWaterCheckLayers = LayerMask::kDefaultRaycastLayers;
    float jumpSpeed = 7;
    float jumpLeg = 1;
    bool jumpKeyPressed = false;
    float airborneAcceleration = 15;
    float airborneDeceleration = 20;
    float fallMinimumMagnitude = 6;
    float fallDamageMinimumMagnitude = 13;
    float fallDamageMultiplier = 2;
    Vector3 lastFall{0, 0, 0};
    bool sprintingBeforeAirborne = false;
    float climbSpeed = 3;
    WeakRef<Collider> ladderCollider;
    float gravityMultiplier = 2;

    // Replay and correction.
    int32_t minMoveBuffer = 2;
    int32_t combineMovesAfter = 5;
    int32_t maxMoveBuffer = 10;
    float rubberDistance = 1;
    uint8_t route = 0;
    int32_t combinedMoves = 0;
    int32_t rubbered = 0;

    // The server's check of claimed positions (see MoveClaimCheck): metres of
    // sideways distance beyond what the state allows that are forgiven, and how
    // many refused claims within refusedMovesWindow seconds close the owner's
    // connection (0: never). refusedMoves counts every refusal.
    float moveClaimSlack = 1;
    int32_t maxRefusedMoves = 10;
    float refusedMovesWindow = 10;
    int32_t refusedMoves = 0;

    float horizontalSpeed = 0;
    std::vector<std::string> footstepSounds;  // clip names; element 0 was played last
    std::string jumpSound;
    std::string landSound;
    LinearCurve debugVisibilityCurve{{{0, 0.3f}, {15, 0.3f}, {20, 0}}};
    Vector3 velocity{0, 0, 0};  // actual velocity of the last step, metres per second
    MoveQueue pendingMoves;

    // Remote calls. The bodies come first, as the calls name them.
    void FixedMove(Move move);
    void FixedMoveFromServer(Move move);
    void ForceReset(Vector3 position, uint8_t newRoute);
    void ForceHeading(float yaw);
    Command<&Self::FixedMove> CmdFixedMove{this, "CmdFixedMove"};
    ClientRpc<&Self::FixedMoveFromServer> RpcFixedMove{this, "RpcFixedMove"};
    ClientRpc<&Self::ForceReset> RpcForceReset{this, "RpcForceReset"};
    // The heading of a warp that also turns the player (a spawn point's
    // direction); sent right after the reset, so the owner turns where it lands.
    ClientRpc<&Self::ForceHeading> RpcForceHeading{this, "RpcForceHeading"};

    // What the endurance drain reads.
    MoveState GetMoveState() const override { return state; }

    // Derived state.
    bool inWater() const { return waterCollider.get() != nullptr; }
    bool isGroundedWithinTolerance() const;

    // Server: puts the player at `position` on every copy and starts a new
    // route, so that moves sent before the owner heard of it are dropped.
    void Warp(const Vector3& position);
    // Server: a Warp that also turns the player to the yaw of `rotation` on
    // every copy (the owner steers its own heading, so it must be told).
    void WarpFacing(const Vector3& position, const Quaternion& rotation);
    // Server: a Warp back to the server's own position when the replay has
    // drifted `rubberDistance` or more from what the client claimed.
    void RubberbandCheck(const Vector3& expectedPosition);
    // Health lost when landing after falling at `lastFallVelocity`: nothing
    // below the minimum speed, else speed times the multiplier, rounded half to even.
    int FallDamage(const Vector3& lastFallVelocity) const;

    // After code turned the player: keeps the controller from taking the turn
    // for a warp (which would make it forget the ground it stands on).
    void KeepGround();

    // The label the debug overlay draws over this player for `viewer`.
    MovementOverlay DebugOverlay(const Camera& viewer, const Vector2& screenSize) const;

  protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    // What the local player asks for in this physics step.
    struct StepInput {
        Vector2 direction{0, 0};  // normalised, or zero
        Vector3 desired{0, 0, 0};
        float turn = 0;
        bool run = false;
    };

    // Owner side (PlayerMovement.cpp, PlayerMovementStates.cpp).
    void LatchInput();
    StepInput ReadStepInput() const;
    void OwnerStep();
    void SendStep();
    MoveState UpdateState(const StepInput& in);
    MoveState UpdateIdle(const StepInput& in);
    MoveState UpdateWalkingOrRunning(const StepInput& in);
    MoveState UpdateCrouching(const StepInput& in);
    MoveState UpdateCrawling(const StepInput& in);
    MoveState UpdateAirborne(const StepInput& in);
    MoveState UpdateClimbing(const StepInput& in);
    MoveState UpdateSwimming(const StepInput& in);
    MoveState UpdateDead();
    void GroundMove(const StepInput& in, float target, float acceleration, float deceleration);
    float AccelerateSpeed(const Vector2& input, float current, float target,
                          float acceleration) const;
    float ApplyGravity(float y) const;
    void RotateWithKeys(const StepInput& in);
    float WalkOrRunSpeed(const StepInput& in) const;
    bool TrySetHeightFactor(float factor);
    bool Died() const;
    bool JumpRequested() const;
    bool UnderWater() const;
    bool LadderExited() const;
    void EnterLadder();
    // A ladder or deep water reached while crouching or crawling; nothing when there is no room.
    std::optional<MoveState> ClimbOrSwimFromLowStance();
    void LeaveLadder();
    void MakeUpright();
    void Jump(bool sprinting);
    void ProgressStepCycle(const StepInput& in, float speed);
    void PlayFootStepAudio();
    void PlayClip(const std::string& clip);
    void UpdateJumpLeg();

    // Every other copy (PlayerMovementReplay.cpp).
    friend class ParallelReplay;
    // Where a replayed step goes: one owner move, or the second of two combined.
    struct ReplayTarget {
        Vector3 to{0, 0, 0};
        Vector3 combinedFrom{0, 0, 0};
        bool combined = false;
        Vector3 moved{0, 0, 0};
    };
    // Server: a Warp back to the server's own position after a refused or drifted
    // claim or a flood (see PlayerMovementReplay.cpp).
    void Correct();
    void StartNewRoute(const Vector3& position);
    void StartReplay(const ReplayTarget& target);
    // On a worker: only the controller's move, reading the level.
    void RunQueuedReplay();
    // Main thread, in the order handed in: the pose, the checks, the step's end.
    void FinishQueuedReplay();
    void ReplayStep();
    void ReplayOne();
    void ReplayCombined();
    void TakeReplayedState(MoveState replayed);
    bool CapsuleFitsState() const;
    Vector3 ReplayTo(const Vector3& position);
    void AdjustControllerCollider();
    void EndStep();
    void ApplyFallDamage();
    void PlaceAt(const Vector3& position);
    void MoveController(const Vector3& motion);
    bool AcceptsFromServer() const;

    // Claimed positions on the server (PlayerMovementClaims.cpp).
    MoveEnvelope Envelope() const;
    bool ClaimAccepted(const Move& move);
    void RefuseClaim(const Move& move, MoveClaimCheck::Verdict verdict);
    std::optional<float> SupportAt(const Vector3& place) const;
    std::optional<float> GroundUnder(const Vector3& place) const;
    bool CanRunLately();
    bool DeadOnServer() const;

    // Vitals (PlayerMovementVitals.cpp).
    int healthCurrent() const;
    int healthMax() const;
    bool hasEndurance() const;
    void TakeFallDamage(int amount);

    void ValidateBufferSizes();
    InputService* input() const;
    float dt() const;

    bool warped_ = false;  // placed by a reset since the controller last moved
    ReplayTarget replay_;
    bool replayQueued_ = false;  // with the server's ParallelReplay until it finishes
    MoveClaimCheck claims_;
    std::deque<double> refusalTimes_;  // of the latest refusals, at most maxRefusedMoves
    double enduranceSeenAt_ = -1e300;  // world time when endurance was last left
};

}  // namespace kestrow
