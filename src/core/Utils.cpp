/*
 * Answers spatial questions for game objects: how far apart, what a cast hits, what is reachable
 * and where something can stand; a small text helper closes the set. The two casts that leave out
 * an object share one backup list per world, and each must clear it, park the object's layers,
 * cast and restore, in that order. The navigation and ground helpers return the position they were
 * given when they find nothing better.
 */
#include "core/Utils.h"

#include <regex>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow {

namespace {

// Every layer but "Ignore Raycast", triggers ignored: what blocks a monster's reach.
constexpr int32_t kReachBlockers = -5;

}  // namespace

// Overlapping bounding boxes count as distance 0 even if the shapes inside do not touch. Otherwise
// each closest point is taken towards the other's transform position, not its surface, so the
// result is an estimate that can exceed the real gap.
float Utils::ClosestDistance(const Collider& a, const Collider& b) {
    if (a.bounds().Intersects(b.bounds())) return 0;
    Vector3 pa = a.ClosestPoint(b.transform().position());
    Vector3 pb = b.ClosestPoint(a.transform().position());
    return glm::distance(pa, pb);
}

// Saves each layer before overwriting it, and descends through all children because every object
// carries its own layer.
void Utils::ParkHierarchy(GameObject& root, CastBackups& backups) {
    backups.layers.emplace_back(&root, root.layer());
    root.SetLayer(LayerMask::kIgnoreRaycast);
    for (Transform* child : root.transform().children())
        ParkHierarchy(child->gameObject(), backups);
}

void Utils::Restore(CastBackups& backups) {
    for (auto& [object, layer] : backups.layers)
        object->SetLayer(layer);
}

// The exclusion works only when layerMask leaves out the Ignore Raycast layer, since parked
// objects are still there to be hit on it. The backup list is shared, so no other such cast may
// start before Restore has run.
bool Utils::RaycastWithout(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, GameObject& ignore, int32_t layerMask) {
    World& world = ignore.world();
    auto& backups = world.registry<CastBackups>();
    backups.layers.clear();
    ParkHierarchy(ignore, backups);
    bool found = PhysicsWorld::Of(world).Raycast(origin, direction, hit, maxDistance,
                                                 {.layerMask = layerMask});
    Restore(backups);
    return found;
}

bool Utils::SphereCastWithout(const Vector3& origin, float sphereRadius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, GameObject& ignore,
                              int32_t layerMask) {
    World& world = ignore.world();
    auto& backups = world.registry<CastBackups>();
    backups.layers.clear();
    ParkHierarchy(ignore, backups);
    bool found = PhysicsWorld::Of(world).SphereCast(origin, sphereRadius, direction, hit,
                                                    maxDistance, {.layerMask = layerMask});
    Restore(backups);
    return found;
}

// Tries up to six sight lines: from the origin's centre height, then from its top, to the other's
// centre, top and bottom. One clear line within reach is enough.
bool Utils::IsReachableVertically(const Collider& origin, const Collider& other,
                                  float maxDistance) {
    PhysicsWorld& physics = PhysicsWorld::Of(origin.world());
    QueryFilter filter{.layerMask = kReachBlockers, .hitTriggers = false};
    filter.ignore[0] = &origin;
    filter.ignore[1] = &other;
    auto free = [&](const Vector3& a, const Vector3& b, float reach) {
        return glm::distance(a, b) <= reach && !physics.Linecast(a, b, filter);
    };

    Vector3 oc = origin.ClosestPoint(other.transform().position());
    Vector3 tc = other.ClosestPoint(origin.transform().position());
    Bounds ob = origin.bounds(), tb = other.bounds();
    Vector3 otherCenter(tc.x, tb.center().y, tc.z);
    Vector3 otherUp(0, tb.extents().y, 0);
    Vector3 originCenter(oc.x, ob.center().y, oc.z);
    Vector3 originTop = originCenter + Vector3(0, ob.extents().y, 0);
    const Vector3 targets[] = {otherCenter, otherCenter + otherUp, otherCenter - otherUp};

    for (const Vector3& target : targets)
        if (free(originCenter, target, maxDistance)) return true;
    // Half the origin's height is taken off the reach, so starting from the top gains nothing for
    // free: with maxDistance 3 and a height of 2, lines from the top may be 2 long. A negative
    // result lets no line pass.
    float fromTop = maxDistance - ob.size().y * 0.5f;
    for (const Vector3& target : targets)
        if (free(originTop, target, fromTop)) return true;
    return false;
}

// The circle lies flat, so its y goes to world z. With position (10, 0, 5), multiplier 4 and a
// draw of (0.5, -0.25), the candidate is (12, 0, 4), and the mesh is searched within 8 of it.
Vector3 Utils::RandomUnitCircleOnNavMesh(World& world, const Vector3& position,
                                         float radiusMultiplier) {
    Vector2 r = world.random().InsideUnitCircle() * radiusMultiplier;
    Vector3 candidate(position.x + r.x, position.y, position.z + r.y);
    const Navigation* nav = world.service<Navigation>();
    NavMeshHit hit;
    if (nav && nav->mesh() && nav->mesh()->SamplePosition(candidate, hit, 2 * radiusMultiplier))
        return hit.position;
    return position;
}

Vector3 Utils::ReachableRandomUnitCircleOnNavMesh(World& world, const Vector3& position,
                                                  float radiusMultiplier, int solverAttempts) {
    const Navigation* nav = world.service<Navigation>();
    for (int i = 0; i < solverAttempts && nav && nav->mesh(); ++i) {
        Vector3 candidate = RandomUnitCircleOnNavMesh(world, position, radiusMultiplier);
        NavMeshHit hit;
        // A hit means the mesh is interrupted on the way, so that candidate is dropped and another
        // drawn.
        if (!nav->mesh()->Raycast(position, candidate, hit)) return candidate;
    }
    return position;
}

Vector3 Utils::RestingOnGround(GameObject& dropper, const Vector3& point) {
    constexpr float kProbe = 1;
    constexpr int32_t kGround =
        (1 << LayerMask::kDefault) | (1 << LayerMask::kTerrain) | (1 << LayerMask::kStructure);
    QueryFilter filter{.layerMask = kGround};
    filter.ignoreHierarchy = &dropper.transform();
    RaycastHit hit;
    // Starting 1 above the point and casting 2 down finds ground up to 1 above or below it: for a
    // point at height 3, from 4 down to 2.
    if (PhysicsWorld::Of(dropper.world())
            .Raycast(point + Vector3(0, kProbe, 0), Vector3(0, -1, 0), hit, 2 * kProbe, filter))
        return hit.point;
    return point;
}

// Each capital starts a new match and the last one wins: "ForestWolf" gives "Wolf", "NPC" gives
// "C", and text without capitals gives an empty string.
std::string Utils::ParseLastNoun(std::string_view text) {
    static const std::regex lastNountRegEx("([A-Z][a-z]*)");
    std::string last;
    for (auto it = std::cregex_iterator(text.data(), text.data() + text.size(), lastNountRegEx);
         it != std::cregex_iterator(); ++it)
        last = (*it)[1].str();
    return last;
}

}  // namespace kestrow
