/*
 * Turns inline points and indices into a Bullet triangle mesh, a local box and world-space
 * triangles for the navigation build. Validate trims or empties the index list, and the other
 * methods then look up vertices without checking, so changed fields must pass through it first.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/BulletMath.h"

namespace kestrow {

KESTROW_COMPONENT(MeshCollider) {
    type.Base<Collider>();
    type.Field("vertices", &MeshCollider::vertices);
    type.Field("triangles", &MeshCollider::triangles);
}

namespace {

// Bullet's mesh shape points at its triangles; this keeps them together.
class OwnedMeshShape : public btBvhTriangleMeshShape {
  public:
    // The base is built first and takes the raw address while the argument still owns the mesh;
    // moving the owner afterwards leaves that address unchanged.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

  private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

void MeshCollider::Validate() {
    if (triangles.size() % 3 != 0) {
        LogFix("triangles must come in threes; the last " + std::to_string(triangles.size() % 3) +
               " indices are dropped");
        // With 7 indices, 7 % 3 = 1 is dropped and 6 stay.
        triangles.resize(triangles.size() - triangles.size() % 3);
    }
    for (int index : triangles) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            LogFix("triangle index " + std::to_string(index) + " is not one of the " +
                   std::to_string(vertices.size()) + " vertices; the mesh is left empty");
            // Clearing ends the validity of the loop's iterators, so the return must follow at
            // once.
            triangles.clear();
            return;
        }
    }
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vector3& scale) const {
    if (triangles.empty()) return std::make_unique<btEmptyShape>();
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        mesh->addTriangle(ToBt(vertices[triangles[i]] * scale),
                          ToBt(vertices[triangles[i + 1]] * scale),
                          ToBt(vertices[triangles[i + 2]] * scale));
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

Bounds MeshCollider::LocalBounds(const Vector3& scale) const {
    if (triangles.empty()) return {};
    // Starts at a real vertex, so the box does not take in the origin; vertices that no triangle
    // uses do not count.
    Bounds b{vertices[triangles[0]] * scale, vertices[triangles[0]] * scale};
    for (int index : triangles) {
        Vector3 v = vertices[index] * scale;
        b.Encapsulate({v, v});
    }
    return b;
}

void MeshCollider::AppendTriangles(TriangleSoup& out) const {
    Vector3 s = scale();
    Vector3 p = shapePosition();
    Quaternion r = shapeRotation();
    for (int index : triangles)
        out.indices.push_back(out.AddVertex(p + r * (vertices[index] * s)));
}

}  // namespace kestrow
