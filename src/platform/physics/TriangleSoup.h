#pragma once
// Triangles in world space, three indices each, wound so that a face seen from
// its outside has cross(b - a, c - a) pointing out. The navigation build reads
// the level's static geometry in this form.
#include <cstdint>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace kestrow {

struct TriangleSoup {
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    int AddVertex(const Vector3& v) {
        vertices.push_back(v);
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace kestrow
