#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrow {

KESTROW_COMPONENT(CharacterController) {
    type.Base<CapsuleCollider>();
    type.Field("slopeLimit", &CharacterController::slopeLimit);
    type.Field("stepOffset", &CharacterController::stepOffset);
    type.Field("skinWidth", &CharacterController::skinWidth);
    type.Field("maxSlideSpeed", &CharacterController::maxSlideSpeed);
}

namespace {

constexpr int kSlideIterations = 4;
constexpr int kMaxParts = 8;
constexpr float kTiny = 1e-5f;
// Ground whose normal leans this much against the move rises ahead of it.
constexpr float kUphill = 0.01f;
// A landing this close to a full skin above the ground counts as a full skin.
constexpr float kSkinTolerance = 0.25f;

Vector3 Horizontal(const Vector3& v) {
    return {v.x, 0, v.z};
}

}  // namespace

CharacterController::CharacterController() {
    center = {0, 1, 0};
}

void CharacterController::Awake() {
    CapsuleCollider::Awake();
    direction = 1;
    defaultHeight_ = height;
}

void CharacterController::ConfigureObject(btCollisionObject& object) const {
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    object.setActivationState(DISABLE_DEACTIVATION);
}

bool CharacterController::isSliding() const {
    return sliding_ == SlidingState::Starting || sliding_ == SlidingState::Sliding;
}

bool CharacterController::Walkable(const Vector3& normal) const {
    return normal.y >= std::cos(slopeLimit * math::kDeg2Rad) - kTiny;
}

QueryFilter CharacterController::SweepFilter() const {
    QueryFilter filter;
    filter.layerMask = physics() ? physics()->CollisionMask(gameObject().layer()) : 0;
    filter.ignore[0] = this;
    filter.ignoreHierarchy = &transform();
    return filter;
}

// The ground is swept against only where it could be met: never on the way up,
// and sideways only where it rises to the capsule's bottom.
bool CharacterController::Sweep(const Vector3& from, const Vector3& to, RaycastHit& hit) const {
    QueryFilter filter = SweepFilter();
    bool up = to.y > from.y && to.x == from.x && to.z == from.z;
    if (up) {
        filter.heightfieldsBelow = std::numeric_limits<float>::infinity();
    } else if (to.y == from.y) {
        filter.area = SweptArea(from, to);
        filter.heightfieldsBelow = Bottom(from);
    }
    ++sweeps_;
    return physics()->ConvexSweep(*shape(), from, to, hit, filter);
}

Bounds CharacterController::SweptArea(const Vector3& from, const Vector3& to) const {
    const float r = ScaledRadius(scale());
    return {glm::min(from, to) - Vector3(r), glm::max(from, to) + Vector3(r)};
}

float CharacterController::Bottom(const Vector3& capsule) const {
    const Vector3 s = scale();
    return capsule.y - ScaledHalfSegment(s) - ScaledRadius(s);
}

float CharacterController::SweepUp(Vector3& capsule, float distance, int& flags) const {
    if (distance <= kTiny) return 0;
    RaycastHit hit;
    Vector3 to = capsule + Vector3(0, distance, 0);
    if (!Sweep(capsule, to, hit)) {
        capsule = to;
        return distance;
    }
    flags |= kAbove;
    float moved = std::max(0.0f, hit.distance - skinWidth);
    capsule.y += moved;
    return moved;
}

// Collide and slide on the horizontal plane: whatever the capsule meets side
// on is a wall, even the rounded edge of a step too high to climb. Slopes are
// climbed by the lift before this pass and the landing after it.
void CharacterController::SlideSides(Vector3& capsule, Vector3 motion, int& flags) const {
    const Vector3 wanted = motion;
    for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; ++i) {
        RaycastHit hit;
        if (!Sweep(capsule, capsule + motion, hit)) {
            capsule += motion;
            return;
        }
        flags |= kSides;
        float length = glm::length(motion);
        Vector3 direction = motion / length;
        capsule += direction * std::max(0.0f, hit.distance - skinWidth);
        motion = direction * std::max(0.0f, length - hit.distance);
        Vector3 normal = Horizontal(hit.normal);
        if (glm::length(normal) < kTiny) return;
        normal = glm::normalize(normal);
        motion -= glm::dot(motion, normal) * normal;
        if (glm::dot(motion, wanted) <= 0) return;  // never slide back against the wish
    }
}

// A sweep straight down of `reach`. It goes a skin further than asked and is
// remembered for the rest of the step, so that a probe a skin lower from where
// the move left the capsule (a replay that ended just above the ground) needs
// no sweep of its own.
bool CharacterController::SweepDown(const Vector3& capsule, float reach, RaycastHit& hit) {
    if (thriftySweeps && RemembersBelow(capsule, reach)) {
        const float distance = below_.hit.distance - (below_.from.y - capsule.y);
        if (!below_.found || distance > reach) return false;
        hit = below_.hit;
        hit.distance = distance;
        return true;
    }
    const float length = reach + (thriftySweeps ? skinWidth : 0);
    RaycastHit found;
    const bool any = Sweep(capsule, capsule - Vector3(0, length, 0), found);
    below_ = {
        true, capsule, length, any, found, world().clock().frameCount(), world().clock().time()};
    if (!any || found.distance > reach) return false;
    hit = found;
    return true;
}

// The remembered sweep answers, within the same step, for a capsule on the same
// vertical that is no higher than where it started, still above what it met,
// and whose reach it covered.
bool CharacterController::RemembersBelow(const Vector3& capsule, float reach) const {
    // A capsule put back where a move left it may differ in the last bit.
    if (!below_.valid || std::abs(below_.from.x - capsule.x) > kTiny ||
        std::abs(below_.from.z - capsule.z) > kTiny ||
        below_.frame != world().clock().frameCount() || below_.time != world().clock().time())
        return false;
    const float drop = below_.from.y - capsule.y;
    return drop >= 0 && drop + reach <= below_.length &&
           (!below_.found || below_.hit.distance >= drop);
}

// Drops the capsule by `down`, landing on whatever is below; ground within a
// further `snap` is stood on too when walkable (or when `stickToSteep`, while
// sliding), so walking down steps and slopes does not leave the ground.
// Returns how far below the ground was found (infinity when it was not).
float CharacterController::SettleDown(Vector3& capsule, float down, float snap, bool stickToSteep,
                                      int& flags) {
    constexpr float kNotFound = std::numeric_limits<float>::infinity();
    grounded_ = false;
    float reach = down + snap + skinWidth;
    RaycastHit hit;
    if (!SweepDown(capsule, reach, hit)) {
        capsule.y -= down;
        return kNotFound;
    }
    Vector3 normal = SurfaceNormal(hit);
    bool withinMove = hit.distance <= down + skinWidth;
    if (!withinMove && !Walkable(normal) && !stickToSteep) {
        capsule.y -= down;
        return kNotFound;
    }
    capsule.y -= std::max(0.0f, hit.distance - skinWidth);
    grounded_ = true;
    groundNormal_ = normal;
    groundPoint_ = hit.point;
    onHeightfield_ = dynamic_cast<const TerrainCollider*>(hit.collider) != nullptr;
    flags |= kBelow;
    return hit.distance;
}

// A capsule meeting an edge reports the edge's rounded normal; the face under
// the contact tells whether the ground is really steep.
Vector3 CharacterController::SurfaceNormal(const RaycastHit& hit) const {
    if (Walkable(hit.normal)) return hit.normal;
    RaycastHit below;
    QueryFilter filter = SweepFilter();
    Vector3 from = hit.point + Vector3(0, 0.05f, 0) + Horizontal(-hit.normal) * 0.01f;
    if (physics()->Raycast(from, {0, -1, 0}, below, 0.1f, filter) && Walkable(below.normal))
        return below.normal;
    return hit.normal;
}

Vector3 CharacterController::SlideMotion(float dt) {
    if (!isSliding()) {
        slideSpeed_ = 0;
        return {0, 0, 0};
    }
    Vector3 g(0, -1, 0);
    Vector3 downhill = g - glm::dot(g, groundNormal_) * groundNormal_;
    float along = glm::length(downhill);
    if (along < kTiny) return {0, 0, 0};
    slideSpeed_ = std::min(slideSpeed_ - PhysicsWorld::kGravity * along * dt, maxSlideSpeed);
    return downhill / along * slideSpeed_ * dt;
}

void CharacterController::UpdateSliding(const Vector3& motion) {
    bool steep = grounded_ && !Walkable(groundNormal_);
    if (motion.y > 0)
        sliding_ = SlidingState::None;
    else if (steep)
        sliding_ = isSliding() ? SlidingState::Sliding : SlidingState::Starting;
    else
        sliding_ = isSliding() ? SlidingState::Stopping : SlidingState::None;
}

// On firm ground a move that meets nothing side on and lands on walkable
// ground needs no step lift: lifted or not, it ends a skin above the same
// ground. So it is tried without the lift first, and only a move that met
// something (a step, a rise, a wall), left the ground or ended clearly less
// than a skin above it (the lift would have left the full skin) pays for the
// lifted one.
bool CharacterController::TryFlatPart(Vector3& capsule, const Vector3& wanted, int& flags) {
    Vector3 tried = capsule;
    int sides = kNone;
    SlideSides(tried, Horizontal(wanted), sides);
    if (sides & kSides) return false;
    const bool wasGrounded = grounded_;
    const Vector3 normal = groundNormal_, point = groundPoint_;
    const bool heightfield = onHeightfield_;
    int triedFlags = flags;
    const float gap =
        SettleDown(tried, std::max(-wanted.y, 0.0f), stepOffset, isSliding(), triedFlags);
    if (grounded_ && Walkable(groundNormal_) && gap >= skinWidth * (1 - kSkinTolerance)) {
        capsule = tried;
        flags = triedFlags;
        return true;
    }
    grounded_ = wasGrounded;
    groundNormal_ = normal;
    groundPoint_ = point;
    onHeightfield_ = heightfield;
    return false;
}

// One lift, slide and landing; `capsule` is the shape's centre. A lift that
// ends on something higher than a step, or on ground too steep to stand on,
// was not a step: the part is done again without it.
void CharacterController::MovePart(Vector3& capsule, const Vector3& wanted, int& flags) {
    bool wasGrounded = grounded_;
    bool onFirmGround = grounded_ && Walkable(groundNormal_);
    bool stickToSteep = isSliding();
    Vector3 sideways = Horizontal(wanted);
    bool stepping = onFirmGround && glm::length(sideways) > kTiny;
    // Uphill the flat try would only meet the rise: straight to the lift. On
    // a heightfield that is not flat under the move the sweep side on at the
    // feet would meet the terrain, which the lifted one clears: there the lift
    // is the cheaper way.
    bool uphill = glm::dot(groundNormal_, sideways) < -kUphill * glm::length(sideways);
    bool flatGround =
        !onHeightfield_ ||
        physics()->HeightfieldsBelow(SweptArea(capsule, capsule + sideways), Bottom(capsule));
    if (thriftySweeps && stepping && !uphill && flatGround && wanted.y <= 0 &&
        TryFlatPart(capsule, wanted, flags))
        return;
    float rise = std::max(wanted.y, 0.0f);
    float snap = wasGrounded && wanted.y <= 0 ? stepOffset : 0;
    float feet = capsule.y - (shapePosition().y - transform().position().y);
    for (float lift : {stepping ? stepOffset : 0.0f, 0.0f}) {
        Vector3 tried = capsule;
        int triedFlags = flags;
        float raised = SweepUp(tried, lift + rise, triedFlags);
        SlideSides(tried, sideways, triedFlags);
        float down = std::max(0.0f, raised - rise) + std::max(-wanted.y, 0.0f);
        grounded_ = wasGrounded;
        SettleDown(tried, down, snap, stickToSteep, triedFlags);
        bool badStep = lift > 0 && grounded_ &&
                       (groundPoint_.y - feet > stepOffset + skinWidth || !Walkable(groundNormal_));
        if (!badStep || lift == 0) {
            capsule = tried;
            flags = triedFlags;
            return;
        }
    }
}

int CharacterController::Move(const Vector3& motion, float dt) {
    if (!physics()) return kNone;
    if (dt <= 0) dt = Clock::kFixedDeltaTime;
    if (!deferring_) TakeInWarp();
    Vector3 startPivot = transform().position();
    Vector3 capsule = shapePosition();
    Vector3 wanted = motion;
    if (motion.y <= 0) wanted += SlideMotion(dt);

    // Long moves (two replayed steps, a lagging copy) go in parts no longer
    // than a step, so that the lift still climbs what a short move climbs.
    float part = std::max(stepOffset * 0.9f, 0.05f);
    int parts = std::clamp(static_cast<int>(std::ceil(glm::length(Horizontal(wanted)) / part)), 1,
                           kMaxParts);
    int flags = kNone;
    for (int i = 0; i < parts; ++i)
        MovePart(capsule, wanted / static_cast<float>(parts), flags);
    UpdateSliding(motion);

    const Vector3 pivot = capsule - (shapePosition() - transform().position());
    if (deferring_)
        transform().SetPosition(pivot);
    else
        MoveTo(pivot);
    velocity_ = (transform().position() - startPivot) / dt;
    return flags;
}

void CharacterController::TakeInWarp() {
    if (SyncPose() != PoseSync::Moved) return;
    // Put somewhere by code (a warp): what it stood on is no longer known.
    physics()->dynamics().updateSingleAabb(collisionObject());
    grounded_ = false;
    sliding_ = SlidingState::None;
}

void CharacterController::BeginDeferredMoves() {
    if (physics()) TakeInWarp();
    deferring_ = true;
}

void CharacterController::EndDeferredMoves() {
    if (!deferring_) return;
    deferring_ = false;
    if (!physics()) return;
    SyncPose();
    physics()->dynamics().updateSingleAabb(collisionObject());
}

bool CharacterController::TrySetHeight(float newHeight) {
    if (!(newHeight > 0)) return false;
    float oldEffective = EffectiveHeight(height);
    float newEffective = EffectiveHeight(newHeight);
    float newCenterY = center.y - oldEffective * 0.5f + newEffective * 0.5f;
    if (newEffective > oldEffective && physics()) {
        // A probe a skin thinner than the capsule, so touching walls and ground is room enough.
        float r = std::max(radius - skinWidth, 0.01f);
        btCapsuleShape probe(r, std::max(newEffective - 2 * radius, 0.0f));
        Vector3 at = transform().position() + Vector3(center.x, newCenterY, center.z) +
                     Vector3(0, skinWidth * 0.5f, 0);
        if (physics()->CheckShape(probe, ToBt(at, Quaternion(1, 0, 0, 0)), SweepFilter()))
            return false;
    }
    height = newHeight;
    center.y = newCenterY;
    ReplaceShape();
    MoveTo(transform().position());
    return true;
}

}  // namespace kestrow
