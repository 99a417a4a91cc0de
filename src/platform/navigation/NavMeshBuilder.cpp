/*
 * Turns collider triangles into a Detour mesh in two separate calls: one gathers the triangles,
 * the other builds from them. The build derives a voxel configuration from the settings, then
 * passes it and one set of Recast products through voxelising, polygon making and conversion.
 * These stages must run in that order, since each reads what the one before left in the shared
 * products. A failing stage ends the build with a null mesh and a reason.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <cmath>
#include <vector>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "platform/engine/GameObject.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrow {

namespace {

constexpr int kVertsPerPoly = 6;
constexpr unsigned short kWalkFlag = 1;

// Recast's intermediate products, freed with their own functions.
struct RecastData {
    // Lives on the stack of Build, so each early return there frees all five products. Hand it on
    // by reference: a copy would free the same pointers twice.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastData() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Converts metres to whole cells, rounding against the agent: height and radius up, climb down.
// With the defaults, a radius of 0.4 m over 0.3 m cells gives 1.33, so 2 cells, or 0.6 m of
// clearance.
rcConfig MakeConfig(const NavMeshSettings& s, const TriangleSoup& geometry) {
    rcConfig c{};
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = static_cast<int>(12 / c.cs);
    c.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at 0.3 m a side, 64 cells are 5.76 square metres. Smaller
    // isolated regions are dropped, and regions under 400 cells are merged into neighbours where
    // possible.
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = kVertsPerPoly;
    c.detailSampleDist = 6 * c.cs;
    c.detailSampleMaxError = c.ch;
    // Reads the vertices as one run of packed floats, so there must be at least one; Build turns
    // away empty geometry first.
    rcCalcBounds(&geometry.vertices[0].x, static_cast<int>(geometry.vertices.size()), c.bmin,
                 c.bmax);
    rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
    return c;
}

bool Voxelise(rcContext& ctx, const rcConfig& c, const TriangleSoup& g, RecastData& r) {
    const float* verts = &g.vertices[0].x;
    int nv = static_cast<int>(g.vertices.size());
    int nt = static_cast<int>(g.triangleCount());
    // Triangles start as unwalkable and only those within the slope limit are marked. Steep ones
    // are still rasterised, so walls block the way instead of vanishing.
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    if (!rcCreateHeightfield(&ctx, *r.solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
        return false;
    rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, verts, nv, g.indices.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, g.indices.data(), areas.data(), nt, *r.solid,
                              c.walkableClimb))
        return false;
    // Must come before the ledge filter: it makes low obstacles within climbing height walkable
    // again, and run later it would undo what the ledge filter had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *r.solid);
    return rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *r.solid, *r.compact);
}

// The chain stops at the first step that fails. Erosion comes first so that regions and contours
// already keep the agent's centre a radius away from walls and edges; the distance field must
// exist before the regions grown from it.
bool Polygonise(rcContext& ctx, const rcConfig& c, RecastData& r) {
    return rcErodeWalkableArea(&ctx, c.walkableRadius, *r.compact) &&
           rcBuildDistanceField(&ctx, *r.compact) &&
           rcBuildRegions(&ctx, *r.compact, 0, c.minRegionArea, c.mergeRegionArea) &&
           rcBuildContours(&ctx, *r.compact, c.maxSimplificationError, c.maxEdgeLen, *r.contours) &&
           rcBuildPolyMesh(&ctx, *r.contours, c.maxVertsPerPoly, *r.polys) &&
           rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, c.detailSampleDist,
                                 c.detailSampleMaxError, *r.detail);
}

std::unique_ptr<NavMesh> ToDetour(const rcConfig& c, const NavMeshSettings& s, RecastData& r) {
    rcPolyMesh& pm = *r.polys;
    // Detour's filters match polygons by flag bits, so a polygon left at 0 fits no include mask
    // and cannot be walked.
    for (int i = 0; i < pm.npolys; ++i)
        pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    dtNavMeshCreateParams p{};
    p.verts = pm.verts;
    p.vertCount = pm.nverts;
    p.polys = pm.polys;
    p.polyAreas = pm.areas;
    p.polyFlags = pm.flags;
    p.polyCount = pm.npolys;
    p.nvp = pm.nvp;
    p.detailMeshes = r.detail->meshes;
    p.detailVerts = r.detail->verts;
    p.detailVertsCount = r.detail->nverts;
    p.detailTris = r.detail->tris;
    p.detailTriCount = r.detail->ntris;
    // Detour wants these three in metres, so they come from the settings and not from the cell
    // counts in the configuration.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pm.bmin);
    rcVcopy(p.bmax, pm.bmax);
    p.cs = c.cs;
    p.ch = c.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Copies the polygon and detail arrays into one new block, which is why the Recast products
    // may be freed once Build returns.
    if (!dtCreateNavMeshData(&p, &data, &size)) return nullptr;
    return NavMesh::FromData(data, size, s.searchBudget);
}

// Movable colliders are left out because the mesh is a snapshot: their triangles would stay behind
// where they stood at build time.
bool TakesPart(const Collider& c, const NavMeshSettings& s) {
    return c.navigationStatic && !c.isTrigger && !c.movable() && !c.gameObject().destroying() &&
           LayerMask::Contains(s.layerMask, c.gameObject().layer());
}

}  // namespace

TriangleSoup NavMeshBuilder::CollectGeometry(const PhysicsWorld& physics,
                                             const NavMeshSettings& settings) {
    TriangleSoup soup;
    for (const Collider* c : physics.colliders())
        if (TakesPart(*c, settings)) c->AppendTriangles(soup);
    return soup;
}

std::unique_ptr<NavMesh> NavMeshBuilder::Build(const TriangleSoup& geometry,
                                               const NavMeshSettings& settings,
                                               std::string& error) {
    if (geometry.triangleCount() == 0) {
        error = "no static geometry to walk on";
        return nullptr;
    }
    // Created with logging and timers off, so the error texts below are the only account of a
    // failure.
    rcContext ctx(false);
    rcConfig config = MakeConfig(settings, geometry);
    RecastData data;
    if (!Voxelise(ctx, config, geometry, data) || !Polygonise(ctx, config, data)) {
        // The grid size is already known from the configuration, whichever stage failed. It helps
        // to spot an oversized level: 300 m at 0.3 m cells is about 1000 cells a side.
        error = "Recast could not build the level's geometry (" + std::to_string(config.width) +
                " by " + std::to_string(config.height) + " cells)";
        return nullptr;
    }
    // Recast can succeed and still yield no polygons, for instance when all slopes are too steep.
    // Caught here, this gets its own reason instead of a refusal by Detour.
    if (data.polys->npolys == 0) {
        error = "nothing in the level is walkable";
        return nullptr;
    }
    auto mesh = ToDetour(config, settings, data);
    if (!mesh)
        error = "Detour refused the mesh (" + std::to_string(data.polys->npolys) + " polygons)";
    return mesh;
}

}  // namespace kestrow
