#pragma once
// One world's Bullet collision and dynamics world, run as a WorldService: each
// fixed step it picks up moved colliders, steps the rigid bodies (0.02 s,
// gravity (0, -9.81, 0)), writes their poses back to the objects and then
// calls the trigger callbacks, enter, stay and exit, once per step and pair.
//
// A trigger pair is reported when one of the two is a trigger, one of them
// moves by itself (a rigid body or a character controller) and their layers
// collide: a water volume sees players and falling bodies, never the terrain
// around it. Disabling or destroying a collider forgets its pairs without an
// exit call. Triggers are sent to the enabled components of both objects.
//
// Queries answer at once against the colliders' last synced poses; a collider
// moved by code after the last step is seen at its new place from the next
// step (or after SyncTransforms).
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/WorldService.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/QueryFilter.h"
#include "platform/physics/RaycastHit.h"

class btCollisionShape;
class btTransform;
class btDiscreteDynamicsWorld;

namespace kestrow {

class Collider;
class Rigidbody;
class TerrainCollider;
class TriggerTracker;
class World;

class PhysicsWorld : public WorldService {
  public:
    static constexpr float kGravity = -9.81f;
    // Queries with an endless reach stop here.
    static constexpr float kMaxQueryDistance = 100000.0f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The world's physics, added on first use. Add it when creating the world
    // rather than from inside another service's phase.
    static PhysicsWorld& Of(World& world);

    World& world() const { return world_; }
    Vector3 gravity() const { return {0, kGravity, 0}; }

    // Layer collision matrix (symmetric). By default every pair collides except
    // Player with Player and Monster (each client simulates those on its own,
    // so they must not push each other) and Weapon with anything.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // The layers that a collider on `layer` collides with.
    int32_t CollisionMask(int layer) const { return collisionMasks_[layer]; }
    // Two colliders pass through each other and never pair as triggers. Forgotten
    // when either leaves the world.
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    // Whether the broadphase should pair the two (see the pairing rule above).
    bool NeedsPair(const Collider& a, const Collider& b) const;

    // Queries. Directions need not be normalised; a zero direction hits nothing.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kMaxQueryDistance, const QueryFilter& filter = {}) const;
    bool Raycast(const Vector3& origin, const Vector3& direction,
                 float maxDistance = kMaxQueryDistance, const QueryFilter& filter = {}) const;
    bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                  const QueryFilter& filter = {}) const;
    bool Linecast(const Vector3& start, const Vector3& end, const QueryFilter& filter = {}) const;
    // A sphere swept from `origin`; shapes it overlaps at the start are not reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = kMaxQueryDistance, const QueryFilter& filter = {}) const;
    // A convex shape swept between two poses (the controller's capsule). A
    // sphere or upright capsule going straight down meets terrain through an
    // exact sweep of its bottom sphere rather than Bullet's per-triangle one
    // (the same answer within a millimetre, many times cheaper) while
    // `exactTerrainSweeps` is on; off only to measure or to compare.
    bool ConvexSweep(const btCollisionShape& shape, const Vector3& from, const Vector3& to,
                     RaycastHit& hit, const QueryFilter& filter) const;
    bool exactTerrainSweeps = true;
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                                      const QueryFilter& filter = {}) const;
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         const QueryFilter& filter = {}) const;
    // Whether the shape at that pose sinks into any collider deeper than `tolerance`.
    bool CheckShape(const btCollisionShape& shape, const btTransform& pose,
                    const QueryFilter& filter, float tolerance = 0.001f) const;
    // Whether every terrain is lower than `height` all over the xz rectangle of
    // `area` (true when there is none): no shape above that can meet one there.
    bool HeightfieldsBelow(const Bounds& area, float height) const;
    // Box around every collider in the world (empty when there is none).
    Bounds WorldBounds() const;
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // Picks up every collider whose transform moved.
    void SyncTransforms();
    void FixedStep(float dt) override;
    void Shutdown() override;

    // Collider plumbing.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    btDiscreteDynamicsWorld& dynamics() const;

  private:
    struct Bullet;
    void WriteBackBodies();
    bool Accepts(const Collider* c, const QueryFilter& filter) const;
    std::vector<Collider*> Overlap(const btCollisionShape& shape, const btTransform& pose,
                                   const QueryFilter& filter) const;

    World& world_;
    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<TriggerTracker> triggers_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;  // the dynamic or kinematic bodies, for the write-back
    std::vector<const TerrainCollider*> heightfields_;
    std::set<std::pair<const Collider*, const Collider*>> ignoredPairs_;
    int32_t collisionMasks_[LayerMask::kCount];
};

}  // namespace kestrow
