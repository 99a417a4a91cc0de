#include "platform/physics/HeightfieldSweep.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/physics/TerrainCollider.h"

namespace kestrow {

namespace {

// A sphere closer than this to the ground at the start is left to Bullet, whose
// sweep counts anything within a millimetre as touching from the start.
constexpr btScalar kClearance = 0.002f;
// Footprints are widened by this much so that rounding never drops a cell.
constexpr btScalar kFootprintSlack = 1e-3f;
// Sweeps starting or reaching this far from the terrain's middle are Bullet's.
constexpr btScalar kFarOut = 1e7f;

struct Triangle {
    btVector3 v[3];
};

// The point of the triangle nearest to `p` (Ericson, Real-Time Collision
// Detection 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const Triangle& t) {
    const btVector3 &a = t.v[0], &b = t.v[1], &c = t.v[2];
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The height of the triangle's plane over (x, z) when that spot lies in the
// triangle seen from above.
bool HeightOver(const Triangle& t, btScalar x, btScalar z, btScalar& height) {
    const btScalar ax = t.v[1].x() - t.v[0].x(), az = t.v[1].z() - t.v[0].z();
    const btScalar bx = t.v[2].x() - t.v[0].x(), bz = t.v[2].z() - t.v[0].z();
    const btScalar det = ax * bz - az * bx;
    if (std::abs(det) <= SIMD_EPSILON) return false;
    const btScalar px = x - t.v[0].x(), pz = z - t.v[0].z();
    const btScalar u = (px * bz - pz * bx) / det, v = (ax * pz - az * px) / det;
    if (u < 0 || v < 0 || u + v > 1) return false;
    height = t.v[0].y() + u * (t.v[1].y() - t.v[0].y()) + v * (t.v[2].y() - t.v[0].y());
    return true;
}

// The first touch of a sphere of radius `r` around `c` going down by up to
// `length` with one triangle: the face, else the nearest edge (a cylinder
// round it) or corner (a sphere round it). The sphere starts clear of it.
bool FirstTouch(const btVector3& c, btScalar r, btScalar length, const Triangle& tri,
                btScalar& travel, btVector3& point) {
    btScalar best = length;
    bool found = false;
    btVector3 n = (tri.v[1] - tri.v[0]).cross(tri.v[2] - tri.v[0]);
    const btScalar area = n.length();
    if (area > SIMD_EPSILON) {
        n /= area;
        if (n.y() < 0) n = -n;
        const btScalar above = n.dot(c - tri.v[0]);
        if (n.y() > SIMD_EPSILON && above > r) {
            const btScalar t = (above - r) / n.y();
            const btVector3 p = c - btVector3(0, t, 0) - n * r;
            // Inside the face: nothing of the triangle can be met sooner.
            if (t <= best && ClosestOnTriangle(p, tri).distance2(p) <= 1e-10f) {
                travel = t;
                point = p;
                return true;
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        const btVector3& p0 = tri.v[k];
        const btVector3 e = tri.v[(k + 1) % 3] - p0;
        const btVector3 w = c - p0;
        // |w + t d|^2 - ((w + t d).e)^2 / e.e = r^2 with d = (0, -1, 0), times e.e.
        const btScalar ee = e.dot(e), we = w.dot(e), ed = -e.y();
        const btScalar a = ee - ed * ed;
        const btScalar b = -ee * w.y() - we * ed;
        const btScalar q = ee * (w.dot(w) - r * r) - we * we;
        // Already within the edge's line (only its end is near): a corner comes first.
        if (q <= 0 || a <= SIMD_EPSILON * ee) continue;
        const btScalar disc = b * b - a * q;
        if (disc < 0) continue;
        const btScalar t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > best) continue;
        const btScalar s = (we + t * ed) / ee;
        if (s < 0 || s > 1) continue;
        best = t;
        point = p0 + e * s;
        found = true;
    }
    for (const btVector3& v : tri.v) {
        const btScalar dx = c.x() - v.x(), dz = c.z() - v.z();
        const btScalar h2 = dx * dx + dz * dz;
        if (h2 >= r * r) continue;
        const btScalar t = (c.y() - v.y()) - std::sqrt(r * r - h2);
        if (t < 0 || t > best) continue;
        best = t;
        point = v;
        found = true;
    }
    if (found) travel = best;
    return found;
}

// Cell columns (or rows) [lo, hi] under the local interval [from, to] along an
// axis of `cells` cells of `spacing`, centred on the shape's origin; false when
// the interval misses the terrain.
bool CellRange(btScalar from, btScalar to, btScalar spacing, int cells, int& lo, int& hi) {
    const btScalar half = btScalar(cells) * btScalar(0.5);
    const btScalar first = std::floor((from - kFootprintSlack) / spacing + half);
    const btScalar last = std::floor((to + kFootprintSlack) / spacing + half);
    if (!(last >= 0) || !(first <= btScalar(cells - 1))) return false;
    // Clamped before the cast, so that no distance overflows an int.
    lo = static_cast<int>(std::max(first, btScalar(0)));
    hi = static_cast<int>(std::min(last, btScalar(cells - 1)));
    return true;
}

bool IsIdentity(const btMatrix3x3& m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != (i == j ? 1 : 0)) return false;
    return true;
}

}  // namespace

bool HeightfieldSweep::SphereDown(const TerrainCollider& terrain, const btVector3& centre,
                                  btScalar radius, btScalar length, Touches& out) {
    out.count = 0;
    const btCollisionObject* object = terrain.collisionObject();
    const btHeightfieldTerrainShape* shape = terrain.heightfield();
    if (!object || !shape || shape->getUpAxis() != 1 || !(length > 0) || !(radius > 0))
        return false;
    const btTransform& pose = object->getWorldTransform();
    const btVector3 scaling = shape->getLocalScaling();
    if (!IsIdentity(pose.getBasis()) || !(scaling.x() > 0) || !(scaling.y() > 0) ||
        !(scaling.z() > 0))
        return false;
    // A rounded triangle meets a sphere as a plain one meets a sphere that much larger.
    const btScalar margin = shape->getMargin();
    const btScalar r = radius + margin;
    const btVector3 c = centre - pose.getOrigin();  // in the shape's frame, as Bullet sweeps
    // Not a number, or too far out for float cell arithmetic: Bullet's.
    if (!(std::abs(c.x()) < kFarOut) || !(std::abs(c.y()) < kFarOut) ||
        !(std::abs(c.z()) < kFarOut) || !(length < kFarOut))
        return false;
    const int cells = terrain.resolution - 1;
    int i0, i1, j0, j1;
    if (!CellRange(c.x() - r, c.x() + r, scaling.x(), cells, i0, i1) ||
        !CellRange(c.z() - r, c.z() + r, scaling.z(), cells, j0, j1))
        return true;  // beside the terrain: nothing of it below
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > kMaxCells) return false;

    // The triangles under the footprint, split as Bullet splits each cell.
    std::array<Triangle, 2 * kMaxCells> triangles;
    std::array<int, 2 * kMaxCells> parts, rows;
    int count = 0;
    btScalar highest = -BT_LARGE_FLOAT;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            btVector3 v00, v01, v10, v11;
            shape->getVertex(i, j, v00);
            shape->getVertex(i, j + 1, v01);
            shape->getVertex(i + 1, j, v10);
            shape->getVertex(i + 1, j + 1, v11);
            triangles[count] = {{v00, v01, v10}};
            parts[count] = 2 * i;
            rows[count++] = j;
            triangles[count] = {{v10, v01, v11}};
            parts[count] = 2 * i + 1;
            rows[count++] = j;
            highest = std::max({highest, v00.y(), v01.y(), v10.y(), v11.y()});
        }
    }

    // The capsule must start clear of the ground, which the sphere alone does
    // not show: clear above every corner in the footprint, or a centre above the
    // surface (inside the terrain's edges) with the sphere off every triangle.
    if (c.y() - r <= highest + kClearance) {
        const btScalar halfX = btScalar(cells) * btScalar(0.5) * scaling.x();
        const btScalar halfZ = btScalar(cells) * btScalar(0.5) * scaling.z();
        if (std::abs(c.x()) > halfX || std::abs(c.z()) > halfZ) return false;
        bool overSurface = false;
        for (int k = 0; k < count; ++k) {
            if (ClosestOnTriangle(c, triangles[k]).distance2(c) <=
                (r + kClearance) * (r + kClearance))
                return false;
            btScalar ground;
            if (HeightOver(triangles[k], c.x(), c.z(), ground)) overSurface = ground < c.y();
        }
        if (!overSurface) return false;
    }

    for (int k = 0; k < count; ++k) {
        btScalar travel;
        btVector3 point;
        if (!FirstTouch(c, r, length, triangles[k], travel, point)) continue;
        const btVector3 at = c - btVector3(0, travel, 0);
        Touch& touch = out.items[out.count++];
        touch.fraction = travel / length;
        touch.normal = (at - point) / r;
        touch.point = pose.getOrigin() + point + touch.normal * margin;
        touch.part = parts[k];
        touch.triangle = rows[k];
    }
    return true;
}

}  // namespace kestrow
