/*
 * Moves an object over the mesh one frame at a time. Update first makes sure that the stored
 * polygon belongs to the current mesh, then turns a pending destination into corners, then follows
 * them or drifts on at the present velocity, and last turns the object. Both ways of moving end in
 * Step, which records the transform's version, so that a different version in a later frame means
 * other code moved the object. The mesh is asked about the feet, which lie baseOffset below the
 * pivot.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"

namespace kestrow {

KESTROW_COMPONENT(NavMeshAgent) {
    type.Field("speed", &NavMeshAgent::speed);
    type.Field("acceleration", &NavMeshAgent::acceleration);
    type.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    type.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    type.Field("baseOffset", &NavMeshAgent::baseOffset);
    type.Field("autoBraking", &NavMeshAgent::autoBraking);
    type.Field("updateRotation", &NavMeshAgent::updateRotation);
}

namespace {

// How far from the mesh an agent (or a warp target) may be and still be put on it.
const Vector3 kPlaceExtents{1.5f, 3, 1.5f};
// Closer than this to the last corner is there.
constexpr float kArrived = 0.05f;
constexpr float kStill = 1e-4f;

}  // namespace

const NavMesh* NavMeshAgent::mesh() const {
    const Navigation* nav = world().service<Navigation>();
    return nav ? nav->mesh() : nullptr;
}

// A polygon number means something only in the mesh it came from, so a newer generation puts the
// agent off the mesh even while poly_ is set.
bool NavMeshAgent::isOnNavMesh() const {
    const Navigation* nav = world().service<Navigation>();
    return nav && nav->mesh() && poly_ != 0 && generation_ == nav->generation();
}

Vector3 NavMeshAgent::feet() const {
    return transform().position() - Vector3(0, baseOffset, 0);
}

// Clears poly_ first, so a failure leaves the agent off the mesh with its transform untouched. The
// version is read after SetPosition, or the agent would take its own move for someone else's.
bool NavMeshAgent::PlaceOnMesh(const Vector3& near) {
    poly_ = 0;
    const Navigation* nav = world().service<Navigation>();
    if (!nav || !nav->mesh()) return false;
    generation_ = nav->generation();
    Vector3 nearest;
    poly_ = nav->mesh()->FindNearest(near, kPlaceExtents, nearest);
    if (!poly_) return false;
    transform().SetPosition(nearest + Vector3(0, baseOffset, 0));
    placedVersion_ = transform().version();
    return true;
}

void NavMeshAgent::Start() {
    // Silent when the world has no mesh at all; Update keeps trying in either case.
    if (!PlaceOnMesh(feet()) && mesh())
        world().log().Warning("NavMeshAgent on " + gameObject().name() +
                              " is not close enough to the navigation mesh");
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isOnNavMesh() && !PlaceOnMesh(feet())) return false;
    destination_ = target;
    pathPending_ = true;
    return true;
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    nextCorner_ = 0;
    pathPending_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!PlaceOnMesh(position)) return false;
    ResetPath();
    velocity_ = {0, 0, 0};
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0;
    float distance = 0;
    Vector3 from = feet();
    for (size_t i = nextCorner_; i < corners_.size(); ++i) {
        distance += glm::distance(from, corners_[i]);
        from = corners_[i];
    }
    return distance;
}

void NavMeshAgent::Update() {
    // A new mesh, or the object put somewhere by code: find the polygon again.
    if (!isOnNavMesh() || transform().version() != placedVersion_) PlaceOnMesh(feet());
    if (!isOnNavMesh()) return;
    float dt = world().deltaTime();
    if (pathPending_) {
        NavMeshPath path;
        corners_.clear();
        if (mesh()->CalculatePath(feet(), destination_, path)) corners_ = std::move(path.corners);
        // Corner 0 is the start, where the agent already stands. A failed query leaves no corners,
        // which also ends the older path.
        nextCorner_ = corners_.empty() ? 0 : 1;
        pathPending_ = false;
    }
    if (hasPath())
        FollowPath(dt);
    else
        Drift(dt);
    Face(dt);
}

void NavMeshAgent::FollowPath(float dt) {
    float remaining = remainingDistance();
    if (remaining <= std::max(stoppingDistance, kArrived) || nextCorner_ >= corners_.size()) {
        ResetPath();
        velocity_ = {0, 0, 0};
        return;
    }
    float target = speed;
    // The speed from which `acceleration` can still stop in the distance left: at 8, 0.25 m gives
    // sqrt(2 * 8 * 0.25) = 2 m/s. The return above keeps the difference under the root positive.
    if (autoBraking)
        target = std::min(target, std::sqrt(2 * acceleration * (remaining - stoppingDistance)));
    float current = std::min(target, glm::length(velocity_) + acceleration * dt);
    float budget = current * dt;
    Vector3 from = feet();
    Vector3 to = from;
    // Spends the frame's distance across corners: with 0.5 m to go and a corner 0.2 m away, 0.3 m
    // is left for the next leg. The division is reached only when d exceeds a positive budget.
    while (budget > 0 && nextCorner_ < corners_.size()) {
        float d = glm::distance(to, corners_[nextCorner_]);
        if (d > budget) {
            to += (corners_[nextCorner_] - to) / d * budget;
            break;
        }
        to = corners_[nextCorner_++];
        budget -= d;
    }
    Step(to - from);
    // Measured from the ground really covered, so an edge that holds the agent back also lowers
    // the speed it accelerates from next frame.
    velocity_ = dt > 0 ? (feet() - from) / dt : Vector3(0);
}

void NavMeshAgent::Drift(float dt) {
    if (glm::length(velocity_) < kStill) {
        velocity_ = {0, 0, 0};
        return;
    }
    // Moves before slowing: 2 m/s at acceleration 8 and dt 0.05 covers up to 0.1 m, then drops to
    // 1.6 m/s.
    Step(velocity_ * dt);
    velocity_ = math::MoveTowards(velocity_, Vector3(0), acceleration * dt);
}

void NavMeshAgent::Step(const Vector3& motion) {
    Vector3 from = feet();
    Vector3 to = from + motion;
    poly_ = mesh()->MoveAlongSurface(poly_, from, to);
    transform().SetPosition(to + Vector3(0, baseOffset, 0));
    placedVersion_ = transform().version();
}

void NavMeshAgent::Face(float dt) {
    Vector3 flat(velocity_.x, 0, velocity_.z);
    if (!updateRotation || glm::length(flat) < 0.1f) return;
    float yaw = transform().eulerAngles().y;
    float turn =
        math::Clamp(math::DeltaAngle(yaw, math::Yaw(flat)), -angularSpeed * dt, angularSpeed * dt);
    transform().SetRotation(math::Euler(0, yaw + turn, 0));
    // Recorded again, so that the turn is not mistaken for a move by other code.
    placedVersion_ = transform().version();
}

}  // namespace kestrow
