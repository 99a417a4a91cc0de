/*
 * Runs the Bullet world that belongs to a World and answers spatial queries on it. Colliders enter
 * through Add and leave through Remove; FixedStep pushes moved transforms into Bullet, steps it,
 * writes body poses back and updates the triggers. Rays and sweeps walk the broadphase trees with
 * RayWalk or SweepWalk, while overlaps use Bullet's contactTest; both kinds filter candidates
 * through Accepts. The user pointer of a collision object leads back to its Collider. Stepping,
 * joining, leaving and overlap queries assert the frame thread; rays and sweeps do not.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HeightfieldSweep.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TriggerTracker.h"

namespace kestrow {

namespace {

// A sweep meeting a surface at less than about half a degree only grazes it.
constexpr float kGrazing = 0.01f;

// Null for a null object or one without a user pointer, such as the probe in Overlap, so callers
// check. Collider::AddToWorld stores a Collider pointer, which is what makes the cast back from
// void* valid.
Collider* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

Collider* ColliderOf(const btBroadphaseProxy* proxy) {
    return ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Lets the broadphase pair only what the step needs: dynamic bodies with what
// they hit, and triggers with what moves through them.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* physics = nullptr;
    // Bullet asks this when two boxes start to overlap and keeps the pair until they part. A later
    // change of the rules does not reach a pair that exists, which is why IgnoreCollision removes
    // it by hand.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Collider* a = ColliderOf(p0);
        Collider* b = ColliderOf(p1);
        return a && b && physics->NeedsPair(*a, *b);
    }
};

// Bullet reports the inside of a shape a ray starts in; the game expects rays
// to leave their own starting volume, so hits facing away from the ray are skipped.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    // Must be set before the walk starts, since calling an empty std::function throws. It takes
    // the place of Bullet's own group and mask test.
    std::function<bool(const Collider*)> accepts;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(proxy);
        return c && accepts(c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // Returning the fraction unchanged lets the search go on as if nothing was hit. A ray
        // towards +x from inside a box meets the far face with normal (1, 0, 0); the dot product
        // is positive, so the face is passed over.
        if (n.dot(m_rayToWorld - m_rayFromWorld) > 0) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    std::function<bool(const Collider*)> accepts;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(proxy);
        return c && accepts(c);
    }
    // Touching a surface the sweep moves away from or along must not stop it.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // ConvexSweep has already turned away sweeps too short to normalize. With a unit motion
        // the dot product depends on the angle alone: falling straight onto a floor gives -1 and
        // counts, sliding along it gives 0 and is skipped.
        btVector3 motion = (m_convexToWorld - m_convexFromWorld).normalized();
        if (n.dot(motion) > -kGrazing) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Gathers the colliders a probe shape touches, each one once, however many contact points it
// yields.
struct ContactCallback : btCollisionWorld::ContactResultCallback {
    std::function<bool(const Collider*)> accepts;
    std::vector<Collider*> found;
    float tolerance = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(proxy);
        return c && accepts(c);
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet gives penetration as a negative distance. With a tolerance of 0.01, a contact at
        // -0.005 is dropped and one at -0.02 is kept; with 0, an exact touch still counts.
        if (p.getDistance() > -tolerance) return 0;
        Collider* other = ColliderOf(b->getCollisionObject());
        // The probe has no collider and can come as either side of the contact, so the side that
        // has one is taken.
        if (!other || other == ColliderOf(a->getCollisionObject()))
            other = ColliderOf(a->getCollisionObject());
        if (other && std::find(found.begin(), found.end(), other) == found.end())
            found.push_back(other);
        return 0;
    }
};

// Bullet's own ray and sweep queries walk the broadphase trees with a stack
// that belongs to the broadphase (unless Bullet was built thread-safe, and
// Debian's is not), so two threads querying at once would share it. This is
// the same walk, in the same order, with a stack of each thread's own: any
// number of threads may query a world that nobody writes to meanwhile.
struct LeafVisitor : btDbvt::ICollide {
    btBroadphaseRayCallback& callback;
    explicit LeafVisitor(btBroadphaseRayCallback& c) : callback(c) {}
    // The answer of process is dropped, so returning false does not end the walk. Leaves that
    // follow are turned away by the same check of the hit fraction.
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
};

// A ray leaves the box at zero size; a sweep passes its shape's box, and the tree nodes are tested
// as if grown by it.
void WalkRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btBroadphaseRayCallback& callback, const btVector3& aabbMin = {0, 0, 0},
             const btVector3& aabbMax = {0, 0, 0}) {
    // Keeps its memory between calls. Since a thread has just one, nothing run from a callback,
    // Accepts included, may start another ray or sweep: it would overwrite the stack still being
    // walked.
    thread_local btAlignedObjectArray<const btDbvtNode*> stack;
    LeafVisitor visitor(callback);
    // Bullet's broadphase keeps recently moved and settled objects in two separate trees, so both
    // must be walked.
    for (const btDbvt& tree : broadphase.m_sets)
        tree.rayTestInternal(tree.m_root, from, to, callback.m_rayDirectionInverse,
                             callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, stack,
                             visitor);
}

// Fills in what the tree's box test reads. From (0, 0, 0) to (0, -4, 0) the direction is (0, -1,
// 0), the inverse is -1 on y and BT_LARGE_FLOAT on x and z, only the y sign is set, and
// m_lambda_max is 4.
void AimRay(btBroadphaseRayCallback& callback, const btVector3& from, const btVector3& to) {
    const btVector3 ray = to - from;
    // A ray with hardly any length gets a zero direction instead of a division by zero.
    const btVector3 direction = ray.fuzzyZero() ? btVector3(0, 0, 0) : ray.normalized();
    for (int i = 0; i < 3; ++i) {
        callback.m_rayDirectionInverse[i] =
            direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
        callback.m_signs[i] = callback.m_rayDirectionInverse[i] < 0;
    }
    callback.m_lambda_max = direction.dot(ray);
}

// Tests the ray exactly against the objects whose boxes the tree walk finds. The result carries
// the closest hit from one object to the next, so it must outlive the walk.
struct RayWalk : btBroadphaseRayCallback {
    btTransform from, to;
    btCollisionWorld::RayResultCallback& result;
    RayWalk(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r)
        : from(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b), result(r) {
        AimRay(*this, a, b);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at the very start cannot be beaten, so the remaining objects are skipped.
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (result.needsCollision(object->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), result);
        return true;
    }
};

// The sweep's counterpart of RayWalk. Without a call to AimDown before the walk, `down` stays
// false and Bullet sweeps terrain like anything else.
struct SweepWalk : btBroadphaseRayCallback {
    const btConvexShape& shape;
    btTransform from, to;
    btCollisionWorld::ConvexResultCallback& result;
    // Set for a sphere or upright capsule going straight down: its bottom sphere.
    bool down = false;
    btVector3 foot{0, 0, 0};
    btScalar footRadius = 0;
    SweepWalk(const btConvexShape& s, const btTransform& a, const btTransform& b,
              btCollisionWorld::ConvexResultCallback& r)
        : shape(s), from(a), to(b), result(r) {
        AimRay(*this, a.getOrigin(), b.getOrigin());
    }
    // Terrain below a shape going straight down is swept exactly and cheaply
    // (HeightfieldSweep); everything else, and terrain that sweep cannot
    // answer for, goes through Bullet.
    void AimDown() {
        const btVector3 &a = from.getOrigin(), &b = to.getOrigin();
        // The comparison is exact because SphereDown takes a length and no direction; the
        // slightest drift sideways leaves the sweep to Bullet.
        if (a.x() != b.x() || a.z() != b.z() || !(b.y() < a.y())) return;
        if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            footRadius = static_cast<const btSphereShape&>(shape).getRadius();
            foot = a;
        } else if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            if (capsule.getUpAxis() != 1) return;
            footRadius = capsule.getRadius();
            // The half height covers the straight part alone, without the caps. A capsule at y = 1
            // with half height 0.5 and radius 0.3 has its foot at y = 0.5 and its lowest point at
            // 0.2.
            foot = a - btVector3(0, capsule.getHalfHeight(), 0);
        } else {
            return;
        }
        down = footRadius > 0;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        // SweepTerrain returns false before it has reported a touch, so handing the object to
        // Bullet afterwards cannot count a hit twice.
        if (!down || object->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE ||
            !SweepTerrain(*object))
            btCollisionWorld::objectQuerySingle(&shape, from, to, object,
                                                object->getCollisionShape(),
                                                object->getWorldTransform(), result, 0);
        return true;
    }
    // Hands each triangle's touch to the result as Bullet's own sweep of a
    // heightfield does: a touch counts when it comes before what the result
    // held when this object began, and no later than what it holds now.
    bool SweepTerrain(const btCollisionObject& object) {
        const auto* terrain = dynamic_cast<const TerrainCollider*>(ColliderOf(&object));
        // The full length of the sweep, not what is left up to the closest hit, so that the
        // fractions compare with those Bullet reports for other objects.
        const btScalar length = (to.getOrigin() - from.getOrigin()).length();
        HeightfieldSweep::Touches touches;
        if (!terrain || !HeightfieldSweep::SphereDown(*terrain, foot, footRadius, length, touches))
            return false;
        const btScalar before = result.m_closestHitFraction;
        for (int i = 0; i < touches.count; ++i) {
            const HeightfieldSweep::Touch& t = touches.items[i];
            // With 0.6 held at the start, touches at 0.7, 0.5, 0.55 and 0.5 pass on the second
            // and, once the result has taken it, the fourth: equal fractions still go through. The
            // negated test also drops a fraction that is not a number.
            if (!(t.fraction < before) || t.fraction > result.m_closestHitFraction) continue;
            btCollisionWorld::LocalShapeInfo info{t.part, t.triangle};
            btCollisionWorld::LocalConvexResult hit(&object, &info, t.normal, t.point, t.fraction);
            result.addSingleResult(hit, true);
        }
        return true;
    }
};

// For a sweep, the distance is how far the shape travels, not how far the point lies from the
// start: a sphere of radius 0.5 dropped from y = 3 onto a floor at 0 gets 2.5.
void Fill(RaycastHit& hit, const btVector3& point, const btVector3& normal, float distance,
          const btCollisionObject* object) {
    hit.point = ToGlm(point);
    hit.normal = glm::normalize(ToGlm(normal));
    hit.distance = distance;
    hit.collider = ColliderOf(object);
}

}  // namespace

// Bullet's pools for contact manifolds and collision algorithms (4096 of each
// by default) are filled in advance, some 4.5 MB a world; a world nobody
// watches (a scripted player, a hundred in one process) has few contacts and
// takes what goes beyond a small pool from the heap.
static btDefaultCollisionConstructionInfo PoolSizes(const World& world) {
    btDefaultCollisionConstructionInfo info;
    if (!world.watched())
        info.m_defaultMaxPersistentManifoldPoolSize = info.m_defaultMaxCollisionAlgorithmPoolSize =
            256;
    return info;
}

// The order of the members matters. The dynamics world holds pointers to the configuration,
// dispatcher, broadphase and solver, so it is declared after them and destroyed before them.
struct PhysicsWorld::Bullet {
    explicit Bullet(const World& world) : configuration(PoolSizes(world)) {}
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter pairFilter;
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      bullet_(std::make_unique<Bullet>(world)),
      triggers_(std::make_unique<TriggerTracker>()) {
    bullet_->pairFilter.physics = this;
    bullet_->dynamics.getPairCache()->setOverlapFilterCallback(&bullet_->pairFilter);
    bullet_->dynamics.setGravity(btVector3(0, kGravity, 0));
    // Static colliders are refreshed when they move (SyncTransforms), not every step.
    bullet_->dynamics.setForceUpdateAllAabbs(false);
    // Has to come before the calls below, which clear single bits. These masks steer the pairs of
    // the simulation; queries go by the layerMask of their filter instead.
    std::fill(std::begin(collisionMasks_), std::end(collisionMasks_), LayerMask::kEverything);
    IgnoreLayerCollision(LayerMask::kPlayer, LayerMask::kPlayer);
    IgnoreLayerCollision(LayerMask::kPlayer, LayerMask::kMonster);
    // Weapons pair with no layer, their own included.
    for (int layer = 0; layer < LayerMask::kCount; ++layer)
        IgnoreLayerCollision(LayerMask::kWeapon, layer);
}

PhysicsWorld::~PhysicsWorld() {
    Shutdown();
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* existing = world.service<PhysicsWorld>()) return *existing;
    return world.AddService<PhysicsWorld>(world);
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() const {
    return bullet_->dynamics;
}

// Changes both layers' masks to keep the table symmetric, as NeedsPair looks at one side only.
// Ignoring 9 and 10 clears bit 10 in the mask of 9 and bit 9 in the mask of 10.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    assert(a >= 0 && a < LayerMask::kCount && b >= 0 && b < LayerMask::kCount &&
           "layers are 0..31");
    auto set = [ignore](int32_t& mask, int layer) {
        // Unsigned, so that layer 31 can be shifted and cleared without touching a sign bit.
        uint32_t bits = static_cast<uint32_t>(mask);
        bits = ignore ? bits & ~(1u << layer) : bits | (1u << layer);
        mask = static_cast<int32_t>(bits);
    };
    set(collisionMasks_[a], b);
    set(collisionMasks_[b], a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !LayerMask::Contains(collisionMasks_[a], b);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    // Ordered by address, so that (a, b) and (b, a) are the same entry; IsIgnored builds its key
    // the same way.
    auto key = &a < &b ? std::pair{&a, &b} : std::pair{&b, &a};
    if (!ignore) {
        // This merely lets the filter accept the two again; the pair itself returns when the
        // broadphase next tests their boxes.
        ignoredPairs_.erase(key);
        return;
    }
    ignoredPairs_.insert(key);
    btCollisionObject* oa = a.collisionObject();
    btCollisionObject* ob = b.collisionObject();
    // The filter is asked about new pairs only, so one that already exists has to be taken out
    // here.
    if (a.inWorld() && b.inWorld() && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
        bullet_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
            oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), &bullet_->dispatcher);
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    if (ignoredPairs_.empty()) return false;
    return ignoredPairs_.contains(&a < &b ? std::pair{&a, &b} : std::pair{&b, &a});
}

// Tells whether the step has any use for the two colliders together. It is asked for either order
// of the arguments, so the answer must not depend on it.
bool PhysicsWorld::NeedsPair(const Collider& a, const Collider& b) const {
    // Solid shapes on one object do not collide with each other; a trigger beside them goes on to
    // the tests below.
    if (&a.gameObject() == &b.gameObject() && !a.isTrigger && !b.isTrigger) return false;
    if (!LayerMask::Contains(collisionMasks_[a.gameObject().layer()], b.gameObject().layer()))
        return false;
    if (IsIgnored(a, b)) return false;
    // True for the one collider that serves as the shape of a simulated body. Other colliders
    // riding on that body do not count.
    auto dynamic = [](const Collider& c) {
        Rigidbody* body = c.attachedRigidbody();
        return body && !body->isKinematic && body->collider() == &c;
    };
    bool trigger = a.isTrigger || b.isTrigger;
    // A trigger needs something movable on either side, so a trigger zone and a wall form no pair.
    // Two solid shapes need a simulated body between them, so a kinematic body and a wall form
    // none either.
    return (trigger && (a.movable() || b.movable())) || (!trigger && (dynamic(a) || dynamic(b)));
}

// Shared by rays, sweeps and overlaps. The collider must not be null, which the callbacks check
// first, and must be in the world, since its collision object is read.
bool PhysicsWorld::Accepts(const Collider* c, const QueryFilter& filter) const {
    if (filter.Ignores(c)) return false;
    if (c->isTrigger && !filter.hitTriggers) return false;
    if (!LayerMask::Contains(filter.layerMask, c->gameObject().layer())) return false;
    if (filter.ignoreHierarchy && c->transform().IsChildOf(*filter.ignoreHierarchy)) return false;
    // Minus infinity switches this test off. Otherwise a terrain whose highest ground within the
    // area is 3 is left out for a limit of 5, while one that reaches exactly 5 stays in. The cast
    // relies on the shape type, so terrain shapes must belong to TerrainColliders.
    if (filter.heightfieldsBelow > -std::numeric_limits<float>::infinity() &&
        c->collisionObject()->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
        static_cast<const TerrainCollider*>(c)->MaxHeightIn(filter.area) < filter.heightfieldsBelow)
        return false;
    // Colliders paired with the filter's first ignored collider through IgnoreCollision are passed
    // over too; the other entries are not looked up here.
    return !filter.ignore[0] || !IsIgnored(*filter.ignore[0], *c);
}

// The direction need not be a unit vector and the distance is in world units: direction (0, 0, 2)
// with distance 10 ends 10 away, and a hit at fraction 0.25 reports 2.5. On a miss `hit` is left
// as it was.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, const QueryFilter& filter) const {
    float length = glm::length(direction);
    if (length <= 1e-6f || !(maxDistance > 0)) return false;
    // Callers may pass infinity; the cap keeps the end point finite.
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction / length * maxDistance);
    RayCallback callback(from, to);
    callback.accepts = [&](const Collider* c) { return Accepts(c, filter); };
    RayWalk walk(from, to, callback);
    WalkRay(bullet_->broadphase, from, to, walk);
    if (!callback.hasHit()) return false;
    Fill(hit, callback.m_hitPointWorld, callback.m_hitNormalWorld,
         callback.m_closestHitFraction * maxDistance, callback.m_collisionObject);
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter) const {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, filter);
}

bool PhysicsWorld::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                            const QueryFilter& filter) const {
    // Two equal points give a zero direction, which Raycast answers with false. A line longer than
    // kMaxQueryDistance is cut off there.
    return Raycast(start, end - start, hit, glm::length(end - start), filter);
}

bool PhysicsWorld::Linecast(const Vector3& start, const Vector3& end,
                            const QueryFilter& filter) const {
    RaycastHit ignored;
    return Linecast(start, end, ignored, filter);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, const QueryFilter& filter) const {
    float length = glm::length(direction);
    // A radius of zero finds nothing; it does not turn into a ray.
    if (length <= 1e-6f || !(maxDistance > 0) || !(radius > 0)) return false;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    return ConvexSweep(sphere, origin, origin + direction / length * maxDistance, hit, filter);
}

// Moves the shape without turning it: both ends use the identity rotation. The assert guards the
// cast to btConvexShape below, so callers must pass a convex shape in builds without asserts too.
bool PhysicsWorld::ConvexSweep(const btCollisionShape& shape, const Vector3& from,
                               const Vector3& to, RaycastHit& hit,
                               const QueryFilter& filter) const {
    assert(shape.isConvex() && "sweeps take convex shapes");
    btVector3 a = ToBt(from), b = ToBt(to);
    // Squared length, so moves shorter than a millionth of a unit find nothing. SweepCallback
    // relies on this when it normalizes the motion.
    if ((b - a).length2() < 1e-12f) return false;
    SweepCallback callback(a, b);
    callback.accepts = [&](const Collider* c) { return Accepts(c, filter); };
    btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
    const auto& convex = static_cast<const btConvexShape&>(shape);
    // The shape's box at the start, which the walk sweeps along the segment.
    btVector3 boxMin, boxMax;
    // Zero velocities and an identity pose give the shape's resting box around the origin. For a
    // sphere of radius 0.5, a tree node from 2 to 4 is then tested as 1.5 to 4.5.
    convex.calculateTemporalAabb(btTransform::getIdentity(), btVector3(0, 0, 0), btVector3(0, 0, 0),
                                 1, boxMin, boxMax);
    SweepWalk walk(convex, start, end, callback);
    if (exactTerrainSweeps) walk.AimDown();
    WalkRay(bullet_->broadphase, a, b, walk, boxMin, boxMax);
    if (!callback.hasHit()) return false;
    Fill(hit, callback.m_hitPointWorld, callback.m_hitNormalWorld,
         callback.m_closestHitFraction * (b - a).length(), callback.m_hitCollisionObject);
    return true;
}

std::vector<Collider*> PhysicsWorld::Overlap(const btCollisionShape& shape, const btTransform& pose,
                                             const QueryFilter& filter) const {
    // contactTest takes its collision algorithms from the world's dispatcher, which the step uses
    // too, so it cannot run on several threads like the ray and sweep walks.
    KESTROW_ASSERT_FRAME_THREAD(world_.frameThread(), "PhysicsWorld::Overlap");
    btCollisionObject probe;
    // Bullet asks for a non-const shape. The probe is a local that never joins the world and does
    // not own the shape.
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    ContactCallback callback;
    callback.accepts = [&](const Collider* c) { return Accepts(c, filter); };
    bullet_->dynamics.contactTest(&probe, callback);
    // A member of a local is not moved on return by itself; spelling it out saves copying the
    // list.
    return std::move(callback.found);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                const Quaternion& rotation,
                                                const QueryFilter& filter) const {
    btBoxShape box(ToBt(glm::abs(halfExtents)));
    box.setMargin(0);
    return Overlap(box, ToBt(center, rotation), filter);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   const QueryFilter& filter) const {
    // A negative radius is taken as zero and still queries, unlike in SphereCast.
    btSphereShape sphere(std::max(radius, 0.0f));
    return Overlap(sphere, ToBt(center, Quaternion(1, 0, 0, 0)), filter);
}

// Like Overlap, but answers only whether something is there and lets shallow contacts pass: with a
// tolerance of 0.02, a shape sunk 0.01 into the floor still counts as free.
bool PhysicsWorld::CheckShape(const btCollisionShape& shape, const btTransform& pose,
                              const QueryFilter& filter, float tolerance) const {
    KESTROW_ASSERT_FRAME_THREAD(world_.frameThread(), "PhysicsWorld::CheckShape");
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    ContactCallback callback;
    callback.tolerance = tolerance;
    callback.accepts = [&](const Collider* c) { return Accepts(c, filter); };
    bullet_->dynamics.contactTest(&probe, callback);
    return !callback.found.empty();
}

// Strictly below: terrains reaching 3 and 7 in the area fail a height of 5 because of the second.
// With no terrain in the world the answer is true.
bool PhysicsWorld::HeightfieldsBelow(const Bounds& area, float height) const {
    return std::all_of(heightfields_.begin(), heightfields_.end(),
                       [&](const TerrainCollider* t) { return t->MaxHeightIn(area) < height; });
}

Bounds PhysicsWorld::WorldBounds() const {
    Bounds all;
    bool first = true;
    for (Collider* c : colliders_) {
        Bounds b = c->bounds();
        // The first box replaces the default one, which would otherwise be merged into the result.
        // An empty world returns the default box.
        if (first) all = b;
        all.Encapsulate(b);
        first = false;
    }
    return all;
}

void PhysicsWorld::SyncTransforms() {
    KESTROW_ASSERT_FRAME_THREAD(world_.frameThread(), "PhysicsWorld::SyncTransforms");
    std::vector<Collider*> rescaled;
    for (Collider* c : colliders_) {
        PoseSync sync = c->SyncPose();
        // Bullet's automatic box updates are turned off in the constructor for resting objects, so
        // a moved one is refreshed here.
        if (sync == PoseSync::Moved) bullet_->dynamics.updateSingleAabb(c->collisionObject());
        if (sync == PoseSync::Rescaled) rescaled.push_back(c);
    }
    // Rebuild removes the collider and adds it again, which changes colliders_, so it has to wait
    // until the loop over that list is done.
    for (Collider* c : rescaled)
        c->Rebuild();
}

void PhysicsWorld::FixedStep(float dt) {
    KESTROW_ASSERT_FRAME_THREAD(world_.frameThread(), "PhysicsWorld::FixedStep");
    // Comes first, so that the step sees where game code has put things since the last one.
    SyncTransforms();
    // With zero substeps Bullet makes a single step of exactly dt, with no time carried over to
    // the next call.
    bullet_->dynamics.stepSimulation(dt, 0, dt);
    WriteBackBodies();
    triggers_->Update(bullet_->dispatcher);
}

void PhysicsWorld::WriteBackBodies() {
    // Kinematic bodies are moved by code and take their pose from the transform in SyncPose, so
    // nothing is written back for them.
    for (Rigidbody* body : bodies_)
        if (!body->isKinematic) body->WriteBackPose();
}

// Called by Collider::AddToWorld when the object has its shape, pose and user pointer; adding it
// to Bullet can form pairs at once, and the filter reads them.
void PhysicsWorld::Add(Collider& collider) {
    KESTROW_ASSERT_FRAME_THREAD(world_.frameThread(), "PhysicsWorld::Add");
    colliders_.push_back(&collider);
    if (auto* terrain = dynamic_cast<const TerrainCollider*>(&collider))
        heightfields_.push_back(terrain);
    btCollisionObject* object = collider.collisionObject();
    // An object that is a btRigidBody came from the Rigidbody on the same game object, so that
    // component is the one to record.
    if (auto* body = btRigidBody::upcast(object)) {
        // Everything gets the same group and a full mask, leaving the choice of pairs to
        // NeedsPair.
        bullet_->dynamics.addRigidBody(body, btBroadphaseProxy::DefaultFilter,
                                       btBroadphaseProxy::AllFilter);
        bodies_.push_back(collider.GetComponent<Rigidbody>());
    } else
        bullet_->dynamics.addCollisionObject(object, btBroadphaseProxy::DefaultFilter,
                                             btBroadphaseProxy::AllFilter);
}

// Takes the collider out of each list that holds its address, then out of Bullet. The collision
// object must still exist, and the Rigidbody must still name this collider.
void PhysicsWorld::Remove(Collider& collider) {
    KESTROW_ASSERT_FRAME_THREAD(world_.frameThread(), "PhysicsWorld::Remove");
    std::erase(colliders_, &collider);
    // Compares addresses, without the dynamic_cast used in Add: when ~Collider calls this, the
    // derived part is gone and the cast would fail.
    std::erase(heightfields_, &collider);
    triggers_->Forget(collider);
    // The keys are bare addresses that a later collider could reuse. An ignored pair therefore
    // lasts until either collider leaves the world, which a Rebuild does too.
    std::erase_if(ignoredPairs_,
                  [&](auto& p) { return p.first == &collider || p.second == &collider; });
    btCollisionObject* object = collider.collisionObject();
    if (auto* body = btRigidBody::upcast(object)) {
        bullet_->dynamics.removeRigidBody(body);
        std::erase_if(bodies_, [&](Rigidbody* r) { return r->collider() == &collider; });
    } else
        bullet_->dynamics.removeCollisionObject(object);
}

void PhysicsWorld::Shutdown() {
    // Colliders still in the world leave it before Bullet goes away.
    auto remaining = colliders_;
    // Walks a copy, because LeaveWorld calls Remove, which erases from colliders_. Afterwards the
    // colliders hold no pointer to this world, so their destructors do not reach for it.
    for (Collider* c : remaining)
        c->LeaveWorld();
}

}  // namespace kestrow
