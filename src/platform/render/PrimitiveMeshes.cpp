/*
 * Builds the triangle meshes of the basic shapes and of terrain in main memory. The helpers append
 * to the MeshData they are handed and refer to vertices by index, so a shape grows by calling them
 * in turn: rings are joined into bands, bands into sphere caps, and discs close open ends. Parts
 * that meet do not share vertices, so each keeps its own normals. Heightfield works from a grid of
 * samples instead, and colours its vertices through HeightColor or TerrainColor unless the
 * caller's colours fit the grid.
 */
#include "platform/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kestrow {

namespace {

// The corners must run around the quad's edge, since both triangles share the diagonal from corner
// 0 to corner 2.
void AddQuad(MeshData& mesh, const Vector3 (&corners)[4], const Vector3& normal) {
    // Taken before the vertices are added, so the indices stay right when the mesh already holds
    // other parts.
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (const Vector3& c : corners)
        mesh.AddVertex(c, normal);
    mesh.AddTriangle(first, first + 1, first + 2, normal);
    mesh.AddTriangle(first, first + 2, first + 3, normal);
}

// A ring of vertices at height y around the Y axis; returns the first index.
uint32_t AddRing(MeshData& mesh, int segments, float radius, float y, float normalY,
                 float normalRadial) {
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    // Runs to segments inclusive: the last vertex repeats the first one's position, so joining
    // code can use i + 1 without wrapping round. With 4 segments there are 5 vertices, and i = 1
    // lies at a quarter turn, on +X.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vector3 radial{std::sin(a), 0, std::cos(a)};
        // Built from the direction and not from the position, so a ring of radius 0 still gets
        // proper normals. normalY and normalRadial must not both be 0, as a zero vector can't be
        // normalised.
        Vector3 normal = glm::normalize(radial * normalRadial + Vector3(0, normalY, 0));
        mesh.AddVertex(radial * radius + Vector3(0, y, 0), normal);
    }
    return first;
}

// Joins two rings of segments + 1 vertices into a band facing away from `centre`.
void JoinRings(MeshData& mesh, uint32_t lower, uint32_t upper, int segments,
               const Vector3& centre) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        // Twice the offset of the edge's midpoint from the centre; only its direction matters.
        // Where the two points lie opposite each other about the centre it vanishes, and the lower
        // vertex's normal stands in.
        Vector3 out =
            mesh.vertices[lower + i].position + mesh.vertices[upper + i].position - 2.0f * centre;
        if (glm::length(out) < 1e-6f) out = mesh.vertices[lower + i].normal;
        mesh.AddTriangle(lower + i, lower + i + 1, upper + i + 1, out);
        mesh.AddTriangle(lower + i, upper + i + 1, upper + i, out);
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(MeshData& mesh, int segments, float radius, float y, float facing) {
    Vector3 normal{0, facing, 0};
    uint32_t centre = mesh.AddVertex({0, y, 0}, normal);
    // The rim gets vertices of its own with the disc's flat normal; sharing those of a side wall
    // would round off the shading at the edge.
    uint32_t ring = AddRing(mesh, segments, radius, y, facing, 0);
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        mesh.AddTriangle(centre, ring + i, ring + i + 1, normal);
}

// Rings of a sphere of `radius` centred at (0, centreY, 0), from latitude
// `fromLat` to `toLat` (radians, -pi/2 is the south pole), joined into bands.
void AddSphereBands(MeshData& mesh, int segments, int rings, float radius, float centreY,
                    float fromLat, float toLat) {
    uint32_t previous = 0;
    for (int r = 0; r <= rings; ++r) {
        float lat = fromLat + (toLat - fromLat) * static_cast<float>(r) / static_cast<float>(rings);
        // Sine and cosine of the latitude give a point on the unit sphere, which serves both as
        // the position, once scaled by the radius, and as the normal.
        float y = std::sin(lat), ringRadius = std::cos(lat);
        uint32_t ring =
            AddRing(mesh, segments, radius * ringRadius, centreY + radius * y, y, ringRadius);
        // The first ring has nothing below it to join, so n bands take n + 1 rings; a sphere of 16
        // bands and 24 segments has 17 rings of 25 vertices.
        if (r > 0) JoinRings(mesh, previous, ring, segments, {0, centreY, 0});
        previous = ring;
    }
}

}  // namespace

MeshData PrimitiveMeshes::Box() {
    MeshData mesh;
    const float h = 0.5f;
    // Each face has four vertices of its own, 24 in all, so the edges stay sharp. For axis 0 the
    // normal is along X, u along Y and v along Z; the modulo wraps the other axes in the same way.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n{0, 0, 0};
            n[axis] = side;
            Vector3 u{0, 0, 0}, v{0, 0, 0};
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vector3 c = n * h;
            AddQuad(mesh, {c - u - v, c + u - v, c + u + v, c - u + v}, n);
        }
    }
    return mesh;
}

MeshData PrimitiveMeshes::Sphere(int segments, int rings) {
    MeshData mesh;
    AddSphereBands(mesh, segments, rings, 0.5f, 0, -math::kPi / 2, math::kPi / 2);
    return mesh;
}

MeshData PrimitiveMeshes::Cylinder(int segments) {
    MeshData mesh;
    uint32_t bottom = AddRing(mesh, segments, 0.5f, -0.5f, 0, 1);
    uint32_t top = AddRing(mesh, segments, 0.5f, 0.5f, 0, 1);
    JoinRings(mesh, bottom, top, segments, {0, 0, 0});
    AddDisc(mesh, segments, 0.5f, 0.5f, 1);
    AddDisc(mesh, segments, 0.5f, -0.5f, -1);
    return mesh;
}

MeshData PrimitiveMeshes::Cone(int segments) {
    MeshData mesh;
    // The side normals lean up by the slope's angle: rise 0.5 over run 1.
    uint32_t base = AddRing(mesh, segments, 0.5f, -0.5f, 0.5f, 1);
    // The tip is a whole ring of radius 0 and not one vertex, so each segment has a tip normal
    // leaning its own way.
    uint32_t tip = AddRing(mesh, segments, 0.0f, 0.5f, 0.5f, 1);
    JoinRings(mesh, base, tip, segments, {0, 0, 0});
    AddDisc(mesh, segments, 0.5f, -0.5f, -1);
    return mesh;
}

MeshData PrimitiveMeshes::Capsule(float radius, float height, int segments, int capRings) {
    assert(radius > 0 && "a capsule needs a radius above 0");
    MeshData mesh;
    // A radius of 0.5 and a height of 2 give 0.5, with the caps reaching on to -1 and 1. A height
    // below twice the radius gives 0: the wall is left out and the caps meet as a sphere.
    float half = std::max(height * 0.5f - radius, 0.0f);  // half of the straight part
    AddSphereBands(mesh, segments, capRings, radius, -half, -math::kPi / 2, 0);
    if (half > 0) {
        // These rings repeat the positions of the caps' equators with the same horizontal normals,
        // so no seam shows in the shading.
        uint32_t lower = AddRing(mesh, segments, radius, -half, 0, 1);
        uint32_t upper = AddRing(mesh, segments, radius, half, 0, 1);
        JoinRings(mesh, lower, upper, segments, {0, 0, 0});
    }
    AddSphereBands(mesh, segments, capRings, radius, half, 0, math::kPi / 2);
    return mesh;
}

MeshData PrimitiveMeshes::Plane() {
    MeshData mesh;
    AddQuad(mesh, {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}},
            {0, 1, 0});
    return mesh;
}

glm::vec4 PrimitiveMeshes::HeightColor(float t) {
    const glm::vec4 low{0.30f, 0.45f, 0.20f, 1}, mid{0.42f, 0.50f, 0.26f, 1},
        high{0.50f, 0.46f, 0.40f, 1};
    t = math::Clamp01(t);
    // Both branches give mid at 0.6, so the colours join without a step; 0.3 is halfway from low
    // to mid and 0.8 halfway from mid to high.
    return t < 0.6f ? glm::mix(low, mid, t / 0.6f) : glm::mix(mid, high, (t - 0.6f) / 0.4f);
}

glm::vec4 PrimitiveMeshes::TerrainColor(float t, float up, float shore) {
    const glm::vec4 dirt{0.45f, 0.36f, 0.24f, 1}, rock{0.47f, 0.45f, 0.42f, 1},
        sand{0.76f, 0.70f, 0.50f, 1};
    glm::vec4 c = HeightColor(t);
    // Cosines of about 25 and 40 degrees: grass holds on gentle slopes only.
    c = glm::mix(c, dirt, math::Clamp01((0.92f - up) / 0.1f));
    // Each mix covers the ones before it, so the order matters. At up = 0.75 the dirt is already
    // full and rock covers half of it; from 0.7 down it is all rock.
    c = glm::mix(c, rock, math::Clamp01((0.8f - up) / 0.1f));
    // High tops turn at most 70% to rock: t = 0.9 gives 0.35.
    c = glm::mix(c, rock, math::Clamp01((t - 0.8f) / 0.2f) * 0.7f);
    return glm::mix(c, sand, math::Clamp01(shore));
}

MeshData PrimitiveMeshes::Heightfield(const std::vector<float>& heights, int resolution,
                                      const Vector3& size, const std::vector<glm::vec4>& colors,
                                      HeightfieldGround ground) {
    MeshData mesh;
    const size_t count = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    // Bad input gives an empty mesh. This must come before the lines below, which dereference the
    // smallest and largest height and divide by resolution - 1.
    if (resolution < 2 || heights.size() != count) return mesh;
    auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    // The lower bound keeps a flat field from dividing by 0; all its samples then get t = 0.
    float range = std::max(*highest - *lowest, 1e-4f);
    float dx = size.x / static_cast<float>(resolution - 1);
    float dz = size.z / static_cast<float>(resolution - 1);
    // Neighbours beyond the border read the border sample, so the differences below stay inside
    // the array.
    auto h = [&](int i, int j) {
        i = std::clamp(i, 0, resolution - 1);
        j = std::clamp(j, 0, resolution - 1);
        return heights[static_cast<size_t>(j * resolution + i)];
    };
    mesh.vertices.reserve(count);
    for (int j = 0; j < resolution; ++j) {
        for (int i = 0; i < resolution; ++i) {
            // Central differences: smooth shading without a second pass.
            Vector3 normal = glm::normalize(Vector3((h(i - 1, j) - h(i + 1, j)) / (2 * dx), 1,
                                                    (h(i, j - 1) - h(i, j + 1)) / (2 * dz)));
            size_t k = static_cast<size_t>(j * resolution + i);
            // Full sand up to 0.2 m above the water line, gone by 0.35 m: on
            // a pond's gentle bank a beach of a few metres, and the flat land
            // around stays grass.
            float shore = math::Clamp01((ground.shoreHeight + 0.35f - heights[k]) / 0.15f);
            float t = (heights[k] - *lowest) / range;
            // Colours whose count differs from the samples' are ignored without a message. With
            // the default shoreHeight the shore is 0, so TerrainColor adds no sand.
            glm::vec4 color = colors.size() == count ? colors[k]
                              : ground.slopes        ? TerrainColor(t, normal.y, shore)
                                                     : HeightColor(t);
            mesh.AddVertex({dx * static_cast<float>(i), heights[k], dz * static_cast<float>(j)},
                           normal, color);
        }
    }
    mesh.indices.reserve(static_cast<size_t>((resolution - 1) * (resolution - 1) * 6));
    for (int j = 0; j + 1 < resolution; ++j) {
        for (int i = 0; i + 1 < resolution; ++i) {
            // The cell's corners: a and b on row j, c and d on the next. With a resolution of 3,
            // the cell i = 1, j = 0 has 1, 2, 4 and 5.
            uint32_t a = static_cast<uint32_t>(j * resolution + i), b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(resolution), d = c + 1;
            mesh.AddTriangle(a, b, d, {0, 1, 0});
            mesh.AddTriangle(a, d, c, {0, 1, 0});
        }
    }
    return mesh;
}

}  // namespace kestrow
