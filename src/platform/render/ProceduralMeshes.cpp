#include "platform/render/ProceduralMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace kestrow {

namespace {

// splitmix64: small, fast, and the same on every platform and library, which
// the standard distributions do not promise.
class SeededRandom {
  public:
    explicit SeededRandom(uint32_t seed) : state_(0x9E3779B97F4A7C15ull ^ seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    Vector3 Direction() {
        float y = Range(-1, 1), a = Range(0, 2 * math::kPi), r = std::sqrt(1 - y * y);
        return {r * std::cos(a), y, r * std::sin(a)};
    }

  private:
    uint64_t state_;
};

using Face = std::array<uint32_t, 3>;

struct Polyhedron {
    std::vector<Vector3> points;
    std::vector<Face> faces;
};

Polyhedron Icosahedron() {
    const float t = (1 + std::sqrt(5.0f)) / 2;
    Polyhedron p;
    p.points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vector3& v : p.points)
        v = glm::normalize(v);
    p.faces = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
               {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
               {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    return p;
}

// Splits every face in four, the new corners pushed out onto the unit sphere;
// an edge's midpoint is made once, so neighbouring faces share it and no
// crack opens when the points are moved later.
void Subdivide(Polyhedron& p) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
    auto midpoint = [&](uint32_t a, uint32_t b) {
        auto key = std::minmax(a, b);
        auto [it, added] = midpoints.try_emplace(key, static_cast<uint32_t>(p.points.size()));
        if (added) p.points.push_back(glm::normalize(p.points[a] + p.points[b]));
        return it->second;
    };
    std::vector<Face> faces;
    faces.reserve(p.faces.size() * 4);
    for (const Face& f : p.faces) {
        uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
        faces.push_back({f[0], ab, ca});
        faces.push_back({f[1], bc, ab});
        faces.push_back({f[2], ca, bc});
        faces.push_back({ab, bc, ca});
    }
    p.faces = std::move(faces);
}

// Planes that were one face read as one facet: the shade follows the normal.
float FacetShade(const Vector3& normal, uint32_t seed) {
    uint32_t h = seed * 2654435761u;
    for (int axis = 0; axis < 3; ++axis)
        h = (h ^ static_cast<uint32_t>(std::lround(normal[axis] * 6) + 16)) * 16777619u;
    return 0.84f + 0.26f * static_cast<float>(h % 1024) / 1023.0f;
}

// One flat-shaded triangle of its own three corners, facing along `outward`.
void AddFacet(MeshData& mesh, const Vector3& a, const Vector3& b, const Vector3& c,
              const Vector3& outward, const glm::vec4& colour) {
    Vector3 n = glm::cross(b - a, c - a);
    float length = glm::length(n);
    if (length < 1e-9f) return;
    n /= length;
    if (glm::dot(n, outward) < 0) n = -n;
    uint32_t first = mesh.AddVertex(a, n, colour);
    mesh.AddVertex(b, n, colour);
    mesh.AddVertex(c, n, colour);
    mesh.AddTriangle(first, first + 1, first + 2, n);
}

// Pulls a point back towards the pivot until it lies on or below every plane;
// moving along the ray keeps the surface star-shaped, so it never folds.
Vector3 Cut(Vector3 p, const std::vector<glm::vec4>& planes) {
    for (const glm::vec4& plane : planes) {
        float along = glm::dot(p, Vector3(plane));
        if (along > plane.w) p *= plane.w / along;
    }
    return p;
}

}  // namespace

MeshData ProceduralMeshes::Rock(uint32_t seed, int subdivisions) {
    SeededRandom random(seed);
    Polyhedron shape = Icosahedron();
    for (int i = 0; i < subdivisions; ++i)
        Subdivide(shape);
    std::vector<glm::vec4> planes{{0, -1, 0, 0.32f}};  // the underside it rests on
    int cuts = 5 + static_cast<int>(random.Next() % 4);
    for (int i = 0; i < cuts; ++i) {
        Vector3 n = random.Direction();
        planes.emplace_back(n, random.Range(0.36f, 0.46f));
    }
    for (Vector3& p : shape.points)
        p = Cut(p * (0.5f * random.Range(0.93f, 1.0f)), planes);
    bool mossy = random.Unit() < 0.5f;
    MeshData mesh;
    for (const Face& f : shape.faces) {
        const Vector3 &a = shape.points[f[0]], &b = shape.points[f[1]], &c = shape.points[f[2]];
        Vector3 centroid = (a + b + c) / 3.0f;
        Vector3 n = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(n, centroid) < 0) n = -n;
        float shade = FacetShade(n, seed);
        glm::vec4 colour{shade, shade, shade * 1.02f, 1};
        // Moss gathers on the faces that look at the sky.
        if (mossy && n.y > 0.75f) colour *= glm::vec4(0.74f, 0.9f, 0.6f, 1);
        AddFacet(mesh, a, b, c, centroid, colour);
    }
    return mesh;
}

MeshData ProceduralMeshes::Tier(uint32_t seed) {
    SeededRandom random(seed);
    const int points = 7 + static_cast<int>(random.Next() % 4);
    const float turn = random.Range(0, 2 * math::kPi);
    std::vector<Vector3> rim;
    for (int i = 0; i < 2 * points; ++i) {
        float a = turn + math::kPi * (static_cast<float>(i) + random.Range(-0.15f, 0.15f)) /
                             static_cast<float>(points);
        bool tip = i % 2 == 0;
        float radius = tip ? random.Range(0.43f, 0.5f) : random.Range(0.25f, 0.31f);
        float y = tip ? -0.5f : random.Range(-0.34f, -0.28f);
        rim.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    }
    const Vector3 apex{0, 0.5f, 0}, under{0, -0.22f, 0};
    MeshData mesh;
    for (size_t i = 0; i < rim.size(); ++i) {
        const Vector3 &a = rim[i], &b = rim[(i + 1) % rim.size()];
        Vector3 side = (a + b) * 0.5f;
        side.y = 0.35f;
        float shade = (i % 2 == 0 ? 1.06f : 0.9f) * random.Range(0.92f, 1.04f);
        AddFacet(mesh, apex, a, b, side, {shade, shade, shade, 1});
        AddFacet(mesh, under, b, a, {0, -1, 0}, {0.55f, 0.55f, 0.55f, 1});
    }
    return mesh;
}

}  // namespace kestrow
