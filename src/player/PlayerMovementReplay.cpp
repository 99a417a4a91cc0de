// The network side of the movement: the server accepts the owner's moves of
// the current route, queues them for its own copy and forwards them to every
// observer; every copy that is not the owner replays its queue through its
// own controller. The server checks the claimed path against its replay and
// resets the client (a new route) when they drift apart or when the client
// floods it, and it applies fall damage when a player lands.
#include <cmath>
#include <limits>

#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "player/MoveStateHeight.h"
#include "player/ParallelReplay.h"
#include "player/PlayerMovement.h"

namespace kestrow {

namespace {

// Claims beyond this are no place in any level: refused like a NaN, so that
// no sweep of the controller ever sees a distance that overflows its maths.
constexpr float kMaxCoordinate = 100000.0f;

bool IsSanePosition(const Vector3& p) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p[i]) || std::abs(p[i]) > kMaxCoordinate) return false;
    return true;
}

}  // namespace

// Server: one owner step.
void PlayerMovement::FixedMove(Move move) {
    if (move.route != route) return;  // sent before the owner heard of the last reset
    if (DeadOnServer()) return;       // a dead player does not move, whatever its owner says
    if (!IsSanePosition(move.position)) {
        // Dropped like a stale route; the reset tells the owner where it really is.
        Correct();
        return;
    }
    // The host's own player moves on the server already; replaying would move it twice.
    if (!isLocalPlayer() && static_cast<int32_t>(pendingMoves.size()) < maxMoveBuffer)
        pendingMoves.Push(move);
    // Forwarded even when the queue was full: the observers have queues of their own.
    RpcFixedMove(move);
}

bool PlayerMovement::AcceptsFromServer() const {
    // On the host the server's copy is this very object; the owner has its own moves.
    return !isServer() && !isLocalPlayer() && !isOwned();
}

// Client: a move of another player, forwarded by the server.
void PlayerMovement::FixedMoveFromServer(Move move) {
    if (!AcceptsFromServer()) return;
    if (static_cast<int32_t>(pendingMoves.size()) >= maxMoveBuffer) return;
    pendingMoves.Push(move);
}

// Every client, the owner included. The host's server already did all of it.
void PlayerMovement::ForceReset(Vector3 position, uint8_t newRoute) {
    if (isServer()) return;
    PlaceAt(position);
    route = newRoute;
    pendingMoves.Clear();
}

void PlayerMovement::Warp(const Vector3& position) {
    if (!isServer()) {
        world().log().Warning("Warp on " + gameObject().name() +
                              " is server-only: the object is not spawned on a running server");
        return;
    }
    // Put somewhere by the server: the claims start there afresh.
    claims_.Reset(position, Envelope());
    StartNewRoute(position);
}

// A correction puts the client back where the server has it, which its earlier claims
// led to: the claims go on from there with what they had used up, so a reset in mid-air
// is no new ground to jump from.
void PlayerMovement::Correct() {
    const Vector3 position = transform().position();
    claims_.Resume(position, Envelope());
    StartNewRoute(position);
}

void PlayerMovement::StartNewRoute(const Vector3& position) {
    PlaceAt(position);
    ++route;  // wraps from 255 to 0
    pendingMoves.Clear();
    RpcForceReset(position, route);
}

void PlayerMovement::WarpFacing(const Vector3& position, const Quaternion& rotation) {
    if (!isServer()) {
        world().log().Warning("WarpFacing on " + gameObject().name() + " is server-only");
        return;
    }
    // Only the yaw: a player stands upright whatever way the point leans.
    const float yaw = math::EulerAngles(rotation).y;
    transform().SetRotation(math::Euler(0, yaw, 0));
    Warp(position);
    RpcForceHeading(yaw);
}

void PlayerMovement::ForceHeading(float yaw) {
    if (isServer() || !std::isfinite(yaw)) return;
    transform().SetRotation(math::Euler(0, yaw, 0));
    KeepGround();
}

void PlayerMovement::RubberbandCheck(const Vector3& expectedPosition) {
    if (!isServer()) {
        world().log().Warning("RubberbandCheck on " + gameObject().name() + " is server-only");
        return;
    }
    if (math::Distance(transform().position(), expectedPosition) < rubberDistance) return;
    Correct();
    ++rubbered;
}

void PlayerMovement::PlaceAt(const Vector3& position) {
    transform().SetPosition(position);
    // A player put somewhere stands there: the speed of a fall out of the
    // world must not carry over into a deadly landing at the start point.
    moveDir = {0, 0, 0};
    horizontalSpeed = 0;
    velocity = {0, 0, 0};
    lastFall = {0, 0, 0};
    // The controller must see this as a warp and forget the ground it stood on.
    warped_ = true;
}

void PlayerMovement::KeepGround() {
    if (controller && !warped_) controller->SyncPose();
}

void PlayerMovement::MoveController(const Vector3& motion) {
    controller->Move(motion);
    warped_ = false;
}

// The jitter buffer: nothing moves until minMoveBuffer moves wait, then one
// per step; from combineMovesAfter on, two per step until the copy caught up.
void PlayerMovement::ReplayStep() {
    if (state != lastState || !CapsuleFitsState()) AdjustControllerCollider();
    if (!controller->isGrounded()) lastFall = velocity;
    if (DeadOnServer()) {
        pendingMoves.Clear();  // what a dead player's owner sent before it heard
        return;
    }
    const auto waiting = static_cast<int32_t>(pendingMoves.size());
    if (waiting < 1 || waiting < minMoveBuffer) return;
    if (isServer() && waiting >= maxMoveBuffer) {
        // A client that floods the server is put back where the server has it.
        Correct();
        return;
    }
    if (waiting < 2 || waiting < combineMovesAfter) {
        ReplayOne();
    } else {
        ReplayCombined();
    }
}

void PlayerMovement::ReplayOne() {
    const Move m = pendingMoves.Pop();
    if (isServer() && !ClaimAccepted(m)) return;
    TakeReplayedState(m.state);
    transform().SetRotation(math::Euler(0, math::UnpackAngle(m.yRotation), 0));
    KeepGround();
    StartReplay({.to = m.position});
}

// Two owner steps in one: the controller's own velocity would be twice the
// real speed, so the velocity is the owner's displacement between the two
// moves over one step, in metres per second like every other path sets it
// (animation and fall damage read it).
void PlayerMovement::ReplayCombined() {
    const Move a = pendingMoves.Pop();
    const Move b = pendingMoves.Pop();
    if (isServer() && (!ClaimAccepted(a) || !ClaimAccepted(b))) return;
    TakeReplayedState(b.state);
    transform().SetRotation(math::Euler(0, math::UnpackAngle(b.yRotation), 0));
    KeepGround();
    StartReplay({.to = b.position, .combinedFrom = a.position, .combined = true});
}

// The server with a ParallelReplay moves every copy at once after the
// FixedUpdates; everywhere else the move is made here and now. Either way the
// same code runs in the same order for this player.
void PlayerMovement::StartReplay(const ReplayTarget& target) {
    replay_ = target;
    ParallelReplay* parallel = isServer() ? world().service<ParallelReplay>() : nullptr;
    if (!parallel) {
        RunQueuedReplay();
        FinishQueuedReplay();
        return;
    }
    controller->BeginDeferredMoves();
    replayQueued_ = true;
    parallel->Add(*this);
}

void PlayerMovement::RunQueuedReplay() {
    replay_.moved = ReplayTo(replay_.to);
}

void PlayerMovement::FinishQueuedReplay() {
    controller->EndDeferredMoves();
    if (replay_.combined) {
        velocity = (replay_.to - replay_.combinedFrom) / dt();
        ++combinedMoves;
    } else {
        velocity = replay_.moved;
    }
    if (isServer()) RubberbandCheck(replay_.to);
    if (!replayQueued_) return;
    replayQueued_ = false;
    EndStep();
}

// The step's own check compares with lastState, which the previous step's end
// has already made equal to the state: a copy would never change its height.
// So the capsule follows the replayed state here, before the controller moves,
// so that a crawler's copy fits under whatever the owner crawled under.
// A capsule that could not grow yet (the owner stood up a step before its copy
// was out from under the table) keeps trying on the following steps.
void PlayerMovement::TakeReplayedState(MoveState replayed) {
    state = replayed;
    if (!CapsuleFitsState()) AdjustControllerCollider();
}

bool PlayerMovement::CapsuleFitsState() const {
    return controller->height == CapsuleHeightFactor(state) * controller->defaultHeight();
}

// A replay moves exactly to where the owner ended, which on flat ground is a
// skin above it: just out of the controller's reach downwards, so the copy
// would never count as grounded. A probe of one skin finds that ground.
Vector3 PlayerMovement::ReplayTo(const Vector3& position) {
    const Vector3 motion = position - transform().position();
    MoveController(motion);
    const Vector3 moved = controller->velocity();
    if (!controller->isGrounded() && motion.y <= 0)
        controller->Move({0, -controller->skinWidth, 0});
    return moved;
}

void PlayerMovement::AdjustControllerCollider() {
    controller->TrySetHeight(CapsuleHeightFactor(state) * controller->defaultHeight());
}

void PlayerMovement::EndStep() {
    if (isServer() && lastState == MoveState::AIRBORNE && state != MoveState::AIRBORNE)
        ApplyFallDamage();
    lastState = state;
}

int PlayerMovement::FallDamage(const Vector3& lastFallVelocity) const {
    const double speed = std::abs(static_cast<double>(lastFallVelocity.y));
    if (!(speed >= fallDamageMinimumMagnitude)) return 0;
    // A combined replay takes its speed from claimed positions, which may be
    // absurd; no landing costs more than any health could hold.
    const double amount = std::min(speed * fallDamageMultiplier, 1e9);
    return static_cast<int>(std::nearbyint(amount));  // halves to even
}

void PlayerMovement::ApplyFallDamage() {
    const int amount = FallDamage(lastFall);
    if (amount > 0) TakeFallDamage(amount);
}

}  // namespace kestrow
