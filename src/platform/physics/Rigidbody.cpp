/*
 * Turns the object's first non-trigger collider into a Bullet rigid body and passes velocities,
 * forces and poses between the two. CreateBody links the collider through collider_ and
 * ReleaseBody unlinks it; the body is looked up through that link on each call, so without one the
 * getters return zero and the setters do nothing. Mass, damping and flags are read only in
 * CreateBody, so a later change to those fields needs a collider rebuild to reach Bullet.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace kestrow {

KESTROW_COMPONENT(Rigidbody) {
    type.Field("mass", &Rigidbody::mass);
    type.Field("drag", &Rigidbody::drag);
    type.Field("angularDrag", &Rigidbody::angularDrag);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Field("freezeRotation", &Rigidbody::freezeRotation);
}

// Null also when the collider's object is a plain collision object rather than a rigid body, so
// test the result even while collider_ is set.
btRigidBody* Rigidbody::body() const {
    return collider_ ? btRigidBody::upcast(collider_->collisionObject()) : nullptr;
}

Collider* Rigidbody::FindCollider() const {
    for (Collider* c : gameObject().GetComponents<Collider>())
        if (!c->isTrigger) return c;
    return nullptr;
}

bool Rigidbody::TakesShapeFrom(const Collider& collider) const {
    return isActiveAndEnabled() && !leaving_ && FindCollider() == &collider;
}

std::unique_ptr<btCollisionObject> Rigidbody::CreateBody(Collider& collider,
                                                         btCollisionShape& shape,
                                                         const btTransform& pose) {
    // The fallback below changes this local copy only; the isKinematic field keeps its value.
    bool kinematic = isKinematic;
    if (!kinematic && !shape.isConvex()) {
        world().log().Error("Rigidbody on " + gameObject().name() +
                            ": a mesh or terrain collider cannot fall; the body stays kinematic");
        kinematic = true;
    }
    // Bullet takes mass 0 as immovable, so a dynamic body gets at least 0.001, even from a mass of
    // 0 or -5.
    float m = kinematic ? 0.0f : std::max(mass, 0.001f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape.calculateLocalInertia(m, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_linearDamping = std::clamp(drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(angularDrag, 0.0f, 1.0f);
    auto body = std::make_unique<btRigidBody>(info);
    if (freezeRotation) body->setAngularFactor(0);
    // Must be set before the body joins the dynamics world, which gives its own gravity to bodies
    // without this flag.
    if (!useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet stops reading the motion of a sleeping body, so a kinematic one has to stay awake
        // to follow its transform.
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    collider_ = &collider;
    return body;
}

void Rigidbody::ReleaseBody(const Collider& collider) {
    if (collider_ == &collider) collider_ = nullptr;
}

void Rigidbody::WriteBackPose() {
    btRigidBody* b = body();
    // A sleeping body has not moved, so its object is left untouched.
    if (b && b->isActive()) collider_->ApplyBodyPose(b->getWorldTransform());
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    if (collider_) collider_->Rebuild();
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* b = body();
    return b ? ToGlm(b->getLinearVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (btRigidBody* b = body()) {
        // Bullet does not integrate a sleeping body, so without waking it the new velocity would
        // have no effect.
        b->activate(true);
        b->setLinearVelocity(ToBt(v));
    }
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* b = body();
    return b ? ToGlm(b->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    if (btRigidBody* b = body()) {
        b->activate(true);
        b->setAngularVelocity(ToBt(v));
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* b = body();
    if (!b || b->isStaticOrKinematicObject()) return;
    b->activate(true);
    // Recovers the mass from its inverse: at mass 4 the inverse is 0.25 and m is 4, so an
    // acceleration of 3 becomes a force of 12.
    float m = 1.0f / std::max(b->getInvMass(), 1e-6f);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(ToBt(force * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(ToBt(force * m));
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* b = body();
    if (!b || b->isStaticOrKinematicObject()) return;
    b->activate(true);
    bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (impulse)
        b->applyTorqueImpulse(ToBt(torque));
    else
        b->applyTorque(ToBt(torque));
}

void Rigidbody::OnEnable() {
    if (Collider* c = FindCollider(); c && c->inWorld()) c->Rebuild();
}

void Rigidbody::OnDisable() {
    Collider* c = collider_;
    if (!c || !c->inWorld()) return;
    // Makes TakesShapeFrom refuse the collider during the rebuild, whatever isActiveAndEnabled
    // reports at this point.
    leaving_ = true;
    c->Rebuild();
    leaving_ = false;
}

}  // namespace kestrow
