#pragma once
// Triangles ready for drawing: positions, normals and colours per vertex,
// three indices a triangle, wound so that cross(b - a, c - a) points out of
// the surface. Built once per shape on the CPU, so it is tested headless.
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/MathUtil.h"

namespace kestrow {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    glm::vec4 color{1, 1, 1, 1};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    uint32_t AddVertex(const Vector3& position, const Vector3& normal,
                       const glm::vec4& color = {1, 1, 1, 1});
    // Adds the triangle wound so that it faces along `outward`.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward);
    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace kestrow
