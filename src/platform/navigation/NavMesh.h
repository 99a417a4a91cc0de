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

    // Nodes a path search may visit unless told otherwise.
    static constexpr int kDefaultSearchBudget = 4096;
    // The bounds of a search budget: below a few nodes no path forms, above 65535
    // Detour's node indices overflow.
    static constexpr int kMinSearchBudget = 16;
    static constexpr int kMaxSearchBudget = 65535;

    // Takes Detour data made by dtCreateNavMeshData; null when Detour refuses it.
    static std::unique_ptr<NavMesh> FromData(unsigned char* data, int size,
                                             int searchBudget = kDefaultSearchBudget);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int polygonCount() const;
    // The most nodes one path search visits; a search that runs out answers the path
    // to the nearest node it reached. Clamped to the bounds above; false when Detour
    // cannot make the node pool (the old budget then stays).
    bool SetSearchBudget(int nodes);
    int searchBudget() const { return searchBudget_; }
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
    int searchBudget_ = kDefaultSearchBudget;
};

}  // namespace kestrow
