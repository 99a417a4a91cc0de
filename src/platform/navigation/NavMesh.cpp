/*
 * Wraps a Detour mesh and its query object behind the game's vector types. FromData builds both;
 * the world-space queries then snap their points to the nearest polygon, run Detour's search from
 * it and take heights from the polygon reached. A polygon ref of 0 means that nothing was found.
 * The const queries still share one query object whose search state Detour rewrites, so a NavMesh
 * serves one thread at a time.
 */
#include "platform/navigation/NavMesh.h"

#include <algorithm>
#include <cfloat>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace kestrow {

namespace {

// Refs pass between the two types unchanged, so a narrower one would cut off bits.
static_assert(sizeof(NavMesh::PolyRef) == sizeof(dtPolyRef), "Detour built with 32-bit refs");

// Sizes the stack buffers for polygons and corners alike; a route through more polygons is cut
// short and reported as partial.
constexpr int kMaxPathPolys = 512;
// Ends of a path may lie this far off the mesh (horizontally, vertically).
const Vector3 kPathExtents{2, 4, 2};
// The start of a ray along the surface must be on the mesh, give or take this.
const Vector3 kRayExtents{0.5f, 2, 0.5f};

// Detour takes points as three floats, so x, y and z must lie next to each other in Vector3.
const float* F(const Vector3& v) {
    return &v.x;
}
float* F(Vector3& v) {
    return &v.x;
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Takes over the data whatever the outcome: Detour frees it with the mesh once init succeeds, and
// dtFree releases it here otherwise. It must therefore come from Detour's allocator, and the
// caller must not free it.
std::unique_ptr<NavMesh> NavMesh::FromData(unsigned char* data, int size, int searchBudget) {
    std::unique_ptr<NavMesh> navMesh(new NavMesh());
    navMesh->mesh_ = dtAllocNavMesh();
    if (!navMesh->mesh_ || dtStatusFailed(navMesh->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
    }
    navMesh->query_ = dtAllocNavMeshQuery();
    if (!navMesh->query_) return nullptr;
    // A budget that cannot be allocated falls back to the default; creation fails only if that
    // fails too.
    if (!navMesh->SetSearchBudget(searchBudget) && !navMesh->SetSearchBudget(kDefaultSearchBudget))
        return nullptr;
    return navMesh;
}

bool NavMesh::SetSearchBudget(int nodes) {
    // An out-of-range budget is clamped, not refused, so true does not mean that exactly the
    // requested number is in use.
    nodes = std::clamp(nodes, kMinSearchBudget, kMaxSearchBudget);
    if (dtStatusFailed(query_->init(mesh_, nodes))) {
        // init frees the old pools first; put back the budget the query had.
        query_->init(mesh_, searchBudget_);
        return false;
    }
    searchBudget_ = nodes;
    return true;
}

int NavMesh::polygonCount() const {
    // The const reference selects Detour's public getTile, as the non-const overload is private. A
    // mesh made from a single data block has just tile 0.
    const dtNavMesh& mesh = *mesh_;
    const dtMeshTile* tile = mesh.getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

Bounds NavMesh::bounds() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh_).getTile(0);
    if (!tile || !tile->header) return {};
    const float* lo = tile->header->bmin;
    const float* hi = tile->header->bmax;
    return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

NavMesh::PolyRef NavMesh::FindNearest(const Vector3& point, const Vector3& extents,
                                      Vector3& nearest) const {
    dtPolyRef ref = 0;
    // Finding no polygon in the box is a success to Detour, with ref left at 0, so callers must
    // test the ref before they use nearest.
    if (dtStatusFailed(
            query_->findNearestPoly(F(point), F(extents), filter_.get(), &ref, F(nearest))))
        return 0;
    return ref;
}

Vector3 NavMesh::HeightOn(PolyRef ref, const Vector3& point) const {
    Vector3 on = point;
    float h = 0;
    // The lookup fails when the point is not over the polygon; the point then keeps its own
    // height.
    if (dtStatusSucceed(query_->getPolyHeight(ref, F(point), &h))) on.y = h;
    return on;
}

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const {
    // Written as a negation so that NaN is refused too.
    if (!(maxDistance > 0)) return false;
    Vector3 nearest;
    PolyRef ref = FindNearest(point, Vector3(maxDistance), nearest);
    // The search box reaches beyond the radius at its corners: with maxDistance 1, a point 0.9 off
    // in both x and z lies about 1.27 away and is rejected.
    if (!ref || glm::distance(point, nearest) > maxDistance) return false;
    hit = {nearest, {0, 1, 0}, glm::distance(point, nearest), true};
    return true;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const {
    Vector3 start;
    PolyRef ref = FindNearest(from, kRayExtents, start);
    if (!ref) {
        // A start off the mesh counts as blocked on the spot, with distance 0 and no normal.
        hit = {from, {0, 0, 0}, 0, true};
        return true;
    }
    float t = 0;
    Vector3 normal(0);
    dtPolyRef visited[kMaxPathPolys];
    int count = 0;
    // Detour casts the ray in the horizontal plane, so the end takes the start's height and the
    // real height is looked up afterwards.
    Vector3 end(to.x, start.y, to.z);
    query_->raycast(ref, F(start), F(end), filter_.get(), &t, F(normal), visited, &count,
                    kMaxPathPolys);
    // FLT_MAX is Detour's sign that no wall was met. Otherwise t is the fraction travelled: from x
    // 0 to x 10, 0.25 stops at x 2.5.
    if (t == FLT_MAX) {
        hit = {count ? HeightOn(visited[count - 1], to) : to, {0, 0, 0}, 0, false};
        hit.distance = glm::distance(start, hit.position);
        return false;
    }
    Vector3 stop = start + (end - start) * t;
    hit = {count ? HeightOn(visited[count - 1], stop) : stop, normal, 0, true};
    // Measured once the height is set, so a slope counts, and from the snapped start rather than
    // from the caller's point.
    hit.distance = glm::distance(start, hit.position);
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.corners.clear();
    // Set first so that each early return leaves an empty, invalid path.
    path.status = NavMeshPathStatus::Invalid;
    Vector3 start, end;
    PolyRef startRef = FindNearest(from, kPathExtents, start);
    PolyRef endRef = FindNearest(to, kPathExtents, end);
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    query_->findPath(startRef, endRef, F(start), F(end), filter_.get(), polys, &count,
                     kMaxPathPolys);
    if (count == 0) return false;
    // When the goal cannot be reached, findPath yields the route to the polygon nearest to it. The
    // end is then moved onto that last polygon, so the corners stop at a point the route reaches.
    bool complete = polys[count - 1] == endRef;
    if (!complete) query_->closestPointOnPoly(polys[count - 1], F(to), F(end), nullptr);
    float straight[kMaxPathPolys * 3];
    int corners = 0;
    query_->findStraightPath(F(start), F(end), polys, count, straight, nullptr, nullptr, &corners,
                             kMaxPathPolys);
    for (int i = 0; i < corners; ++i)
        path.corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
    path.status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
    // A partial path also returns true, so callers that need to arrive must check the status.
    return !path.corners.empty();
}

// Slides from one point towards another without leaving the mesh. On success `to` is replaced by
// the point reached, and the returned ref is the polygon to pass with it next time; on failure
// `to` and the ref stay as they were.
NavMesh::PolyRef NavMesh::MoveAlongSurface(PolyRef ref, const Vector3& from, Vector3& to) const {
    constexpr int kMaxVisited = 16;
    dtPolyRef visited[kMaxVisited];
    int count = 0;
    Vector3 result;
    if (dtStatusFailed(query_->moveAlongSurface(ref, F(from), F(to), filter_.get(), F(result),
                                                visited, &count, kMaxVisited)) ||
        count == 0)
        return ref;
    to = HeightOn(visited[count - 1], result);
    return visited[count - 1];
}

}  // namespace kestrow
