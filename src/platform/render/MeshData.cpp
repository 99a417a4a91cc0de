/*
 * Collects vertices and indexed triangles, correcting each triangle's winding as it is added.
 */
#include "platform/render/MeshData.h"

namespace kestrow {

uint32_t MeshData::AddVertex(const Vector3& position, const Vector3& normal,
                             const glm::vec4& color) {
    vertices.push_back({position, normal, color});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
    const Vector3& pa = vertices[a].position;
    Vector3 n = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    // Swapping two corners reverses the normal. A zero product, as from a degenerate triangle,
    // keeps the given order.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

}  // namespace kestrow
