#pragma once
// The base of every shape the physics world knows: box, sphere, capsule,
// triangle mesh, heightfield and the character controller's capsule. A
// collider joins its world's PhysicsWorld while it is enabled on an active
// object and follows its transform (the physics step picks up moved objects by
// their transform version). With a Rigidbody on the same object, the first
// collider becomes that body; every other collider is a static or moved-by-code
// shape. Trigger colliders report overlaps instead of blocking.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/TriangleSoup.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace kestrow {

class PhysicsWorld;
class Rigidbody;

enum class PoseSync { Unchanged, Moved, Rescaled };

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // Template fields.
    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // offset of the shape from the object's pivot, in local units
    // Part of the walkable geometry when the navigation mesh is built. Doors,
    // pick-ups and anything that moves at run time say false.
    bool navigationStatic = true;

    // World-space box around the shape (exact for the primitives).
    Bounds bounds() const;
    // The point of the shape nearest to `point`; the point itself when inside.
    // Meshes and heightfields answer with their bounds.
    Vector3 ClosestPoint(const Vector3& point) const;
    // The body this collider moves with: a Rigidbody on its object or an ancestor.
    Rigidbody* attachedRigidbody() const;
    // Rigid bodies and character controllers move by themselves; everything
    // else stands still unless code moves its transform.
    virtual bool movable() const;
    bool inWorld() const { return physics_ != nullptr; }
    PhysicsWorld* physics() const { return physics_; }
    btCollisionObject* collisionObject() const { return object_.get(); }
    // The shape's triangles in world space, for the navigation build.
    virtual void AppendTriangles(TriangleSoup& out) const = 0;

    // Physics plumbing: re-reads the pose when the transform moved since the
    // last sync. A changed scale needs a Rebuild, which the caller does.
    PoseSync SyncPose();
    // Rebuilds the collision object after a shape or body change.
    void Rebuild();
    // After code changed the shape's fields: checks them and rebuilds.
    void Refresh();
    // Leaves the physics world (it shuts down before this collider goes).
    void LeaveWorld();
    // Moves the object to where the simulated body is (the body's pose is the
    // shape's frame), without the next sync moving it back.
    void ApplyBodyPose(const btTransform& pose);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Fixes fields that a file got wrong, logging each fix.
    virtual void Validate() {}
    // The shape in its own frame, with the object's scale already applied.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const = 0;
    // Bounds in the shape's own frame (scaled).
    virtual Bounds LocalBounds(const Vector3& scale) const = 0;
    // Nearest point in the shape's own frame; the default clamps to the bounds.
    virtual Vector3 ClosestPointLocal(const Vector3& p, const Vector3& scale) const;
    // Where the shape's frame sits relative to the pivot (scaled), for shapes
    // whose frame is not the collider's centre (the heightfield's).
    virtual Vector3 ShapeOrigin(const Vector3& scale) const;
    virtual void ConfigureObject(btCollisionObject& object) const;
    // Swaps in a freshly made shape, keeping the object, its pairs and triggers.
    void ReplaceShape();
    // Places the object and its shape at once, for queries later in the same step.
    void MoveTo(const Vector3& pivot);
    // A line for the log about a field fixed by Validate.
    void LogFix(const std::string& text) const;

    // The shape frame in world space.
    Vector3 shapePosition() const;
    Quaternion shapeRotation() const;
    Vector3 scale() const;
    btTransform ShapeTransform() const;
    btCollisionShape* shape() const { return shape_.get(); }

  private:
    void AddToWorld();

    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    uint64_t syncedVersion_ = ~0ull;
    Vector3 syncedScale_{1, 1, 1};
};

}  // namespace kestrow
