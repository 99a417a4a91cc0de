/*
 * Owns one vertex array and its two buffers on the GPU. Upload fills them from a MeshData, Draw
 * uses them, and Release deletes them; a name of 0 means nothing is held, which is what lets moves
 * and repeated releases work.
 */
#include "platform/render/client/GlMesh.h"

#include <cstdint>
#include <utility>

#include <epoxy/gl.h>

#include "platform/render/MeshData.h"

namespace kestrow {

GlMesh::~GlMesh() {
    Release();
}

// The members already hold 0 from their initialisers, so the assignment finds nothing to delete.
GlMesh::GlMesh(GlMesh&& other) noexcept {
    *this = std::move(other);
}

GlMesh& GlMesh::operator=(GlMesh&& other) noexcept {
    if (this == &other) return *this;
    Release();
    // After Release these are 0, so the swap leaves other empty and its destructor deletes
    // nothing.
    std::swap(vao_, other.vao_);
    std::swap(vbo_, other.vbo_);
    std::swap(ibo_, other.ibo_);
    std::swap(indexCount_, other.indexCount_);
    return *this;
}

void GlMesh::Upload(const MeshData& data) {
    Release();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound by now, and must be unbound
    // before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindVertexArray(0);
    indexCount_ = data.indices.size();
}

void GlMesh::Draw() const {
    // Covers a mesh never uploaded, released, moved from or without indices.
    if (!vao_ || indexCount_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr);
}

void GlMesh::Release() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = ibo_ = 0;
    indexCount_ = 0;
}

}  // namespace kestrow
