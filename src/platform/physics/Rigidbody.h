#pragma once
// A body that Bullet moves: gravity, forces, collisions. It takes its shape from
// the first non-trigger collider on its object. A kinematic body is moved by
// its transform (animations, code) and pushes dynamic bodies; switching
// isKinematic off lets it fall, as a dead monster does.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class btTransform;

namespace kestrow {

class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
  public:
    // Template fields.
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    void SetKinematic(bool kinematic);
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& v);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // The collider whose shape the body uses, null while there is none.
    Collider* collider() const { return collider_; }
    btRigidBody* body() const;

    // Physics plumbing.
    // Whether this body is built from `collider` (the first non-trigger one).
    bool TakesShapeFrom(const Collider& collider) const;
    std::unique_ptr<btCollisionObject> CreateBody(Collider& collider, btCollisionShape& shape,
                                                  const btTransform& pose);
    void ReleaseBody(const Collider& collider);
    // Copies the simulated pose to the object after a step.
    void WriteBackPose();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Collider* FindCollider() const;

    Collider* collider_ = nullptr;
    bool leaving_ = false;  // OnDisable is turning the collider back into a static one
};

}  // namespace kestrow
