#pragma once
// A built navigation mesh and the Detour queries on it: nearest-point
// sampling, rays along the surface and paths. All areas are walkable; the
// queries take no area filter.
#include <cstdint>
#include <memory>

#include "platform/engine/MathUtil.h"
#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/physics/Bounds.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace kestrow {

class NavMesh {
  public:
    // A polygon of the mesh, 0 for none.
    using PolyRef = uint32_t;

    // Takes Detour data made by dtCreateNavMeshData; null when Detour refuses it.
    static std::unique_ptr<NavMesh> FromData(unsigned char* data, int size);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int polygonCount() const;
    Bounds bounds() const;

    // The mesh point nearest to `point`, no farther than `maxDistance`.
    bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const;
    // Walks the surface from `from` (which must be on the mesh) straight towards
    // `to`; true, with where it stopped, when an edge of the mesh blocks it.
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const;
    // The corners of the shortest path; false when either end is off the mesh.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;

    // For agents: the polygon under `point` within `extents`, and its nearest point.
    PolyRef FindNearest(const Vector3& point, const Vector3& extents, Vector3& nearest) const;
    // Slides from `from` on polygon `ref` towards `to` along the surface;
    // returns the polygon it ends on and sets `to` to where it ended.
    PolyRef MoveAlongSurface(PolyRef ref, const Vector3& from, Vector3& to) const;

  private:
    NavMesh();
    Vector3 HeightOn(PolyRef ref, const Vector3& point) const;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
};

}  // namespace kestrow
