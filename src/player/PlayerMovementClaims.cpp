// The server's check of the positions that an owner claims, before its copy
// replays them: a claim beyond what the player's controller could do in one step
// (too fast, too high without a jump, a ladder or water) is refused with the same
// reset as a replay that drifted, counted, and logged within the owner's cap; an
// owner refused again and again is closed.
#include <cmath>

#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerMovement.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"

namespace kestrow {

namespace {

// Running stays believable this long after the endurance ran out: the owner hears
// of it a round trip late and slows down over a few steps.
constexpr double kRunGrace = 1.0;
// How far below the feet ground still holds a player up (beyond the step offset).
constexpr float kGroundProbe = 0.2f;
// Ladders and water this close to the capsule count.
constexpr float kVolumeMargin = 0.5f;

const char* VerdictText(MoveClaimCheck::Verdict verdict) {
    return verdict == MoveClaimCheck::Verdict::TooFast ? "farther than it could go"
                                                       : "higher than it could get";
}

}  // namespace

MoveEnvelope PlayerMovement::Envelope() const {
    const float gravity =
        std::abs(PhysicsWorld::Of(world()).gravity().y) * std::max(gravityMultiplier, 1e-3f);
    const float braking =
        std::min({walkAcceleration, walkDeceleration, crouchAcceleration, crouchDeceleration,
                  crawlAcceleration, crawlDeceleration, swimAcceleration, swimDeceleration,
                  airborneAcceleration, airborneDeceleration});
    MoveEnvelope envelope;
    envelope.walkSpeed = walkSpeed;
    envelope.runSpeed = std::max(runSpeed, walkSpeed);
    envelope.crouchSpeed = crouchSpeed;
    envelope.crawlSpeed = crawlSpeed;
    envelope.swimSpeed = swimSpeed;
    envelope.climbSpeed = climbSpeed;
    envelope.slideSpeed = controller ? controller->maxSlideSpeed : 0;
    envelope.braking = std::max(braking, 0.1f);
    envelope.jumpHeight = jumpSpeed * jumpSpeed / (2 * gravity);
    envelope.stepOffset = controller ? controller->stepOffset : 0;
    envelope.slack = moveClaimSlack;
    return envelope;
}

bool PlayerMovement::DeadOnServer() const {
    return isServer() && !isLocalPlayer() && Died();
}

bool PlayerMovement::CanRunLately() {
    const double now = world().time();
    if (hasEndurance()) enduranceSeenAt_ = now;
    return now - enduranceSeenAt_ <= kRunGrace;
}

bool PlayerMovement::ClaimAccepted(const Move& move) {
    const MoveEnvelope envelope = Envelope();
    // The replay keeps the copy within rubberDistance of the last claim or resets it;
    // farther, the server itself put the player somewhere, and claims start from there.
    if (!claims_.started() ||
        math::Distance(transform().position(), claims_.last()) >= std::max(rubberDistance, 0.5f))
        claims_.Reset(transform().position(), envelope);
    // Standing where the last claim led: the reach follows the ground as it is walked,
    // so a jump from a hill's top reaches as high as it may, without a query.
    const Vector3 copy = transform().position();
    if (controller->isGrounded() && math::Distance(copy, claims_.last()) < kGroundProbe)
        claims_.HeldAt(std::min(copy.y, claims_.last().y));
    const auto verdict = claims_.Check(move.position, move.state, CanRunLately(), dt(), envelope,
                                       [this](const Vector3& place) { return SupportAt(place); });
    if (verdict == MoveClaimCheck::Verdict::Accepted) return true;
    RefuseClaim(move, verdict);
    return false;
}

void PlayerMovement::RefuseClaim(const Move& move, MoveClaimCheck::Verdict verdict) {
    ++refusedMoves;
    const Vector3 from = claims_.last();
    LogForOwner(LogLevel::Warning, "CmdFixedMove refused for " + gameObject().name() + ": " +
                                       VerdictText(verdict) + " in one step (" +
                                       std::to_string(math::Distance(from, move.position)) +
                                       " m, " + std::to_string(move.position.y - from.y) +
                                       " m up), " + std::to_string(refusedMoves) + " refused");
    // Put back where the server has it, which is where the last good claim led.
    Correct();
    const double now = world().time();
    refusalTimes_.push_back(now);
    while (!refusalTimes_.empty() && now - refusalTimes_.front() > refusedMovesWindow)
        refusalTimes_.pop_front();
    if (maxRefusedMoves <= 0 || static_cast<int32_t>(refusalTimes_.size()) < maxRefusedMoves)
        return;
    refusalTimes_.clear();
    NetworkConnectionToClient* owner = connectionToClient();
    if (!owner || owner->isLocal()) return;
    // Once per connection, so past the cap that the refusals have used up.
    world().log().Warning("Closing " + owner->ToString() + ": " + std::to_string(maxRefusedMoves) +
                          " moves refused within " +
                          std::to_string(static_cast<int>(refusedMovesWindow)) + " s");
    owner->Disconnect();
}

// Ground under the feet within a step, a ladder beside the capsule (the place
// itself), or water around it (its surface).
std::optional<float> PlayerMovement::SupportAt(const Vector3& place) const {
    if (!controller) return std::nullopt;
    const PhysicsWorld& physics = PhysicsWorld::Of(world());
    QueryFilter volumes;
    volumes.layerMask = ~0;
    volumes.hitTriggers = true;
    volumes.ignoreHierarchy = &transform();
    const float height = controller->height;
    const float around = controller->radius + kVolumeMargin;
    const Vector3 middle = place + Vector3(0, height / 2, 0);
    std::optional<float> water;
    for (Collider* volume : physics.OverlapBox(middle, {around, height / 2 + kVolumeMargin, around},
                                               Quaternion(1, 0, 0, 0), volumes)) {
        if (!volume->isTrigger) continue;
        if (volume->gameObject().CompareTag("Ladder")) return place.y;
        if (volume->gameObject().CompareTag("Water")) water = volume->bounds().max.y;
    }
    if (water) return water;
    return GroundUnder(place);
}

// A ray from the capsule's middle, then a sphere from well above the feet (clear of
// a slope of the controller's steepest), down to a step below the feet: a player on a
// ledge's edge stands on it with its centre in the air.
std::optional<float> PlayerMovement::GroundUnder(const Vector3& place) const {
    const PhysicsWorld& physics = PhysicsWorld::Of(world());
    QueryFilter ground;
    ground.layerMask = physics.CollisionMask(gameObject().layer());
    ground.ignoreHierarchy = &transform();
    const float below = controller->stepOffset + kGroundProbe;
    const float middle = controller->height / 2;
    RaycastHit hit;
    if (physics.Raycast(place + Vector3(0, middle, 0), {0, -1, 0}, hit, middle + below, ground))
        return std::min(place.y, hit.point.y);
    const float radius = controller->radius * 0.95f;
    const float above = radius + controller->stepOffset + 0.1f;
    if (physics.SphereCast(place + Vector3(0, above, 0), radius, {0, -1, 0}, hit,
                           above - radius + below, ground))
        return std::min(place.y, hit.point.y);
    return std::nullopt;
}

}  // namespace kestrow
