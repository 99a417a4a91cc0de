/*
 * Turns the terrain's editable fields into one grid of local heights and answers everything else
 * from that grid. Validate repairs the fields and then runs ComputeSamples, which fills samples_
 * and its lowest and highest value. MakeShape, ShapeOrigin, LocalBounds, HeightAt, MaxHeightIn and
 * AppendTriangles read those results, so they need Validate to have run first. HeightAt and
 * AppendTriangles cut each quad along the same diagonal as the Bullet shape.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

namespace kestrow {

KESTROW_COMPONENT(TerrainCollider) {
    type.Base<Collider>();
    type.Field("size", &TerrainCollider::size);
    type.Field("resolution", &TerrainCollider::resolution);
    type.Field("heights", &TerrainCollider::heights);
    type.Field("hills", &TerrainCollider::hills);
    type.Field("rim", &TerrainCollider::rim);
}

namespace {

constexpr int kMaxResolution = 1025;

// The rim's part of the height at (x, z), metres from the corner.
float RimHeight(const glm::vec4& rim, const Vector3& size, float x, float z) {
    if (rim.z == 0) return 0;
    // Taking the farther axis makes the rim follow square rings, not circles. On a 100 by 100
    // terrain with rim [40, 60, 10, 2], the point (100, 50) has out = 50, so t = 0.5 and the rim
    // adds 10 * 0.25 * 2 = 5; the middle gets -2.
    const float out = std::max(std::abs(x - size.x * 0.5f), std::abs(z - size.z * 0.5f));
    if (out < rim.x) return -rim.w;
    const float t = std::clamp((out - rim.x) / std::max(rim.y - rim.x, 0.01f), 0.0f, 1.0f);
    return rim.z * t * t * (3 - 2 * t);
}

}  // namespace

void TerrainCollider::Validate() {
    if (resolution < 2 || resolution > kMaxResolution) {
        LogFix("resolution must be 2.." + std::to_string(kMaxResolution) + "; using 65");
        resolution = 65;
    }
    // Written as a negated comparison so that NaN is caught as well as zero and negative sizes.
    if (!(size.x > 0) || !(size.z > 0)) {
        LogFix("size x and z must be positive; using 100 by 100");
        size.x = size.z = 100;
    }
    // Counted after the resolution has been repaired, because the heights must match the grid that
    // is really used. An empty list is valid and means a flat base.
    size_t wanted = static_cast<size_t>(resolution) * resolution;
    if (!heights.empty() && heights.size() != wanted) {
        LogFix("heights has " + std::to_string(heights.size()) + " values, not " +
               std::to_string(wanted) + "; they are ignored");
        heights.clear();
    }
    ComputeSamples();
}

void TerrainCollider::ComputeSamples() {
    samples_.assign(static_cast<size_t>(resolution) * resolution, 0.0f);
    for (int j = 0; j < resolution; ++j) {
        for (int i = 0; i < resolution; ++i) {
            size_t k = static_cast<size_t>(j) * resolution + i;
            float h = heights.empty() ? 0.0f : heights[k] * size.y;
            float x = i * Spacing(0), z = j * Spacing(2);
            h += RimHeight(rim, size, x, z);
            for (const glm::vec4& hill : hills) {
                float r = std::max(hill.z, 0.01f);
                float d2 = ((x - hill.x) * (x - hill.x) + (z - hill.y) * (z - hill.y)) / (r * r);
                // The bump is full height at its centre and has faded to exp(-2), about 0.135, at
                // its radius: a hill of height 10 still adds about 1.35 there. Overlapping hills
                // add up.
                h += hill.w * std::exp(-2.0f * d2);
            }
            samples_[k] = h;
        }
    }
    // The range is taken once rim and hills are in, since the shape, its origin and its bounds all
    // depend on the final extremes.
    auto [lo, hi] = std::minmax_element(samples_.begin(), samples_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
}

Vector3 TerrainCollider::ShapeOrigin(const Vector3& s) const {
    // Bullet centres a heightfield on the middle of its box, while the samples start at a corner.
    // This offset puts sample (0, 0) back at the pivot plus center; with heights from -2 to 6 the
    // shape is lifted by 2.
    Vector3 middle(size.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f, size.z * 0.5f);
    return (middle + center) * s;
}

std::unique_ptr<btCollisionShape> TerrainCollider::MakeShape(const Vector3& s) const {
    // Bullet keeps the pointer to the samples and does not copy them, so samples_ must outlive the
    // shape and must not be reallocated while it is in use. The grid has unit spacing, which the
    // local scaling below stretches to metres.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        resolution, resolution, samples_.data(), minHeight_, maxHeight_, 1, false);
    shape->setLocalScaling(btVector3(Spacing(0) * s.x, s.y, Spacing(2) * s.z));
    shape->buildAccelerator();
    return shape;
}

const btHeightfieldTerrainShape* TerrainCollider::heightfield() const {
    return static_cast<const btHeightfieldTerrainShape*>(shape());
}

Bounds TerrainCollider::LocalBounds(const Vector3& s) const {
    Vector3 half(size.x * 0.5f, (maxHeight_ - minHeight_) * 0.5f, size.z * 0.5f);
    return Bounds::FromCenterExtents({0, 0, 0}, half * s);
}

float TerrainCollider::HeightAt(float x, float z) const {
    Vector3 local = transform().InverseTransformPoint({x, 0, z}) - center;
    float fi = local.x / Spacing(0), fj = local.z / Spacing(2);
    if (fi < 0 || fj < 0 || fi > resolution - 1 || fj > resolution - 1)
        return transform().position().y;
    // Exactly on the far edge fi is resolution - 1, which has no quad of its own. With 65 samples,
    // fi = 64 becomes i = 63 and u = 1, so i + 1 stays inside the row.
    int i = std::min(static_cast<int>(fi), resolution - 2);
    int j = std::min(static_cast<int>(fj), resolution - 2);
    float u = fi - i, v = fj - j;
    // On the triangle of the quad that the point lies in, as Bullet splits it.
    float h00 = SampleHeight(i, j), h10 = SampleHeight(i + 1, j);
    float h01 = SampleHeight(i, j + 1), h11 = SampleHeight(i + 1, j + 1);
    // The diagonal u + v = 1 runs from h10 to h01. With h00 = 0, h10 = 2, h01 = 4 and h11 = 10,
    // the point u = v = 0.25 gives 1.5 and u = v = 0.75 gives 6.5.
    float h = u + v <= 1 ? h00 + u * (h10 - h00) + v * (h01 - h00)
                         : h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
    return transform().TransformPoint(Vector3(local.x, h, local.z) + center).y;
}

float TerrainCollider::MaxHeightIn(const Bounds& area) const {
    if (transform().rotation() != Quaternion(1, 0, 0, 0))
        return std::numeric_limits<float>::infinity();
    Vector3 s = scale();
    Vector3 corner = transform().position() + center * s;
    auto cell = [&](float world, int axis, bool up) {
        float f = (world - corner[axis]) / (Spacing(axis) * s[axis]);
        // Rounding outwards takes in the corners of each quad the area touches: at a spacing of 2,
        // offsets 3 to 5 read samples 1 to 3. The surface is flat between corners, so none of it
        // rises above them. An area beyond the terrain is clamped to the edge samples.
        int i = static_cast<int>(up ? std::ceil(f) : std::floor(f));
        return std::clamp(i, 0, resolution - 1);
    };
    int i0 = cell(area.min.x, 0, false), i1 = cell(area.max.x, 0, true);
    int j0 = cell(area.min.z, 2, false), j1 = cell(area.max.z, 2, true);
    float highest = -std::numeric_limits<float>::infinity();
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            highest = std::max(highest, SampleHeight(i, j));
    return corner.y + highest * s.y;
}

void TerrainCollider::AppendTriangles(TriangleSoup& out) const {
    // The soup may already hold other geometry, so indices start after its present vertices.
    int first = static_cast<int>(out.vertices.size());
    for (int j = 0; j < resolution; ++j)
        for (int i = 0; i < resolution; ++i)
            out.AddVertex(transform().TransformPoint(
                Vector3(i * Spacing(0), SampleHeight(i, j), j * Spacing(2)) + center));
    // Split each quad the way Bullet's heightfield does, so that paths and
    // walking agree on the ground.
    auto at = [&](int i, int j) { return first + j * resolution + i; };
    for (int j = 0; j + 1 < resolution; ++j) {
        for (int i = 0; i + 1 < resolution; ++i) {
            // With x to the right and z ahead, this order gives cross(+z, +x) = +y, so the faces
            // point up.
            out.AddTriangle(at(i, j), at(i, j + 1), at(i + 1, j));
            out.AddTriangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
        }
    }
}

}  // namespace kestrow
