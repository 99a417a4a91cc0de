/*
 * Ties a component's transform and shape fields to a Bullet collision object. AddToWorld makes the
 * shape, gets a body from the Rigidbody or makes a plain object, and registers it; LeaveWorld
 * undoes this, and a non-null physics_ marks the time between. Poses then flow both ways: SyncPose
 * hands a changed transform to Bullet, ApplyBodyPose writes a simulated pose back. Both record the
 * transform's version, so a pose written back is not taken for a new move. A changed scale needs a
 * new shape and so a Rebuild.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kestrow {

KESTROW_COMPONENT(Collider) {
    type.Field("isTrigger", &Collider::isTrigger);
    type.Field("center", &Collider::center);
    type.Field("navigationStatic", &Collider::navigationStatic);
}

namespace {

// Bullet cannot take a flat shape; a zero scale becomes a very thin one.
constexpr float kMinScale = 1e-4f;

}  // namespace

Collider::Collider() = default;

// The world disables every component before it deletes one, so a collider is
// normally out of the physics by now; if not, leave it without asking the
// object's other components, which may already be gone.
Collider::~Collider() {
    if (physics_) physics_->Remove(*this);
}

void Collider::Awake() {
    Validate();
}

void Collider::OnEnable() {
    AddToWorld();
}

void Collider::OnDisable() {
    LeaveWorld();
}

void Collider::LogFix(const std::string& text) const {
    std::string type = typeInfo() ? typeInfo()->name : "Collider";
    world().log().Error(type + " on " + gameObject().name() + ": " + text);
}

// Mirrored axes count by their size and flat ones are lifted to the minimum: (-2, 0, 1) gives (2,
// 0.0001, 1).
Vector3 Collider::scale() const {
    return glm::max(glm::abs(transform().lossyScale()), Vector3(kMinScale));
}

Vector3 Collider::ShapeOrigin(const Vector3& s) const {
    return center * s;
}

Vector3 Collider::shapePosition() const {
    return transform().position() + transform().rotation() * ShapeOrigin(scale());
}

Quaternion Collider::shapeRotation() const {
    return transform().rotation();
}

btTransform Collider::ShapeTransform() const {
    return ToBt(shapePosition(), shapeRotation());
}

void Collider::ConfigureObject(btCollisionObject& object) const {
    // A shape that rides on a body without being its shape (the trigger of a
    // flying projectile) moves with it: Bullet pairs two static or sleeping
    // objects with nothing, so it is kinematic and awake, like the body.
    if (movable()) {
        object.setCollisionFlags(object.getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // Static shapes are refreshed by SyncTransforms when they move; asleep,
    // Bullet's own per-step box update leaves them alone.
    object.forceActivationState(ISLAND_SLEEPING);
}

void Collider::AddToWorld() {
    if (physics_) return;
    Vector3 s = scale();
    shape_ = MakeShape(s);
    Rigidbody* rb = GetComponent<Rigidbody>();
    // The Rigidbody decides which collider becomes its body; the others on the object get a plain
    // collision object.
    if (rb && rb->TakesShapeFrom(*this)) {
        object_ = rb->CreateBody(*this, *shape_, ShapeTransform());
    } else {
        object_ = std::make_unique<btCollisionObject>();
        object_->setCollisionShape(shape_.get());
        object_->setWorldTransform(ShapeTransform());
        ConfigureObject(*object_);
    }
    if (isTrigger)
        object_->setCollisionFlags(object_->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The pair filter finds the collider through this pointer while Add puts the object in the
    // broadphase, so it must be set first; without it the filter refuses the pair.
    object_->setUserPointer(this);
    syncedVersion_ = transform().version();
    syncedScale_ = s;
    physics_ = &PhysicsWorld::Of(world());
    physics_->Add(*this);
}

// Remove still needs the collision object and the Rigidbody's link to this collider, so both are
// let go after it. The object goes before the shape it points to. A second call does nothing.
void Collider::LeaveWorld() {
    if (!physics_) return;
    physics_->Remove(*this);
    physics_ = nullptr;
    if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->ReleaseBody(*this);
    object_.reset();
    shape_.reset();
}

void Collider::Rebuild() {
    if (!physics_) return;
    LeaveWorld();
    AddToWorld();
}

void Collider::Refresh() {
    Validate();
    Rebuild();
}

PoseSync Collider::SyncPose() {
    KESTROW_ASSERT_FRAME_THREAD(world().frameThread(), "Collider::SyncPose");
    if (!object_) return PoseSync::Unchanged;
    uint64_t version = transform().version();
    if (version == syncedVersion_) return PoseSync::Unchanged;
    // Stored before the scale check, so Rescaled is reported once per change; the caller must act
    // on it, as the object keeps its old shape and pose until then.
    syncedVersion_ = version;
    if (scale() != syncedScale_) return PoseSync::Rescaled;
    btTransform pose = ShapeTransform();
    object_->setWorldTransform(pose);
    if (auto* body = btRigidBody::upcast(object_.get())) {
        body->setInterpolationWorldTransform(pose);
        // A sleeping body would otherwise stay asleep at its new place.
        body->activate(true);
    }
    return PoseSync::Moved;
}

void Collider::ReplaceShape() {
    KESTROW_ASSERT_FRAME_THREAD(world().frameThread(), "Collider::ReplaceShape");
    if (!physics_) return;
    std::unique_ptr<btCollisionShape> fresh = MakeShape(scale());
    object_->setCollisionShape(fresh.get());
    // The old shape now sits in `fresh` and lives until the method ends, after the object has
    // stopped using it.
    std::swap(shape_, fresh);
    auto& dynamics = physics_->dynamics();
    // Cached collision algorithms belong to the old shape; cleaning drops them and keeps the
    // pairs.
    if (btBroadphaseProxy* proxy = object_->getBroadphaseHandle())
        dynamics.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            proxy, dynamics.getDispatcher());
    dynamics.updateSingleAabb(object_.get());
}

void Collider::MoveTo(const Vector3& pivot) {
    KESTROW_ASSERT_FRAME_THREAD(world().frameThread(), "Collider::MoveTo");
    transform().SetPosition(pivot);
    // The next SyncPose will see no change, so the object's pose and box must be brought up to
    // date here.
    syncedVersion_ = transform().version();
    if (!physics_) return;
    object_->setWorldTransform(ShapeTransform());
    physics_->dynamics().updateSingleAabb(object_.get());
}

// Solves shapePosition for the pivot: with centre (0, 1, 0), scale 1 and no turn, a body at (5, 3,
// 0) puts the pivot at (5, 2, 0).
void Collider::ApplyBodyPose(const btTransform& pose) {
    Quaternion rotation = ToGlm(pose.getRotation());
    Vector3 pivot = ToGlm(pose.getOrigin()) - rotation * ShapeOrigin(scale());
    transform().SetPositionAndRotation(pivot, rotation);
    syncedVersion_ = transform().version();
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

bool Collider::movable() const {
    return attachedRigidbody() != nullptr;
}

// The absolute rotation matrix turns local half extents into those of the enclosing world box: (2,
// 1, 1) turned 90 degrees about y becomes (1, 1, 2).
Bounds Collider::bounds() const {
    Bounds local = LocalBounds(scale());
    glm::mat3 r = glm::mat3_cast(shapeRotation());
    glm::mat3 absR;
    for (int i = 0; i < 3; ++i)
        absR[i] = glm::abs(r[i]);
    Vector3 c = shapePosition() + r * local.center();
    return Bounds::FromCenterExtents(c, absR * local.extents());
}

Vector3 Collider::ClosestPointLocal(const Vector3& p, const Vector3& s) const {
    return LocalBounds(s).ClosestPoint(p);
}

// Works in the shape's frame, which already includes the scale, so only rotation and origin are
// undone and put back.
Vector3 Collider::ClosestPoint(const Vector3& point) const {
    Quaternion r = shapeRotation();
    Vector3 origin = shapePosition();
    Vector3 local = glm::inverse(r) * (point - origin);
    return origin + r * ClosestPointLocal(local, scale());
}

}  // namespace kestrow
