#pragma once
// A mesh uploaded to the GPU: vertex array, vertex and index buffers. Client
// only; made and released with a current GL context.
#include <cstddef>

namespace kestrow {

struct MeshData;

class GlMesh {
  public:
    GlMesh() = default;
    explicit GlMesh(const MeshData& data) { Upload(data); }
    ~GlMesh();
    GlMesh(GlMesh&& other) noexcept;
    GlMesh& operator=(GlMesh&& other) noexcept;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Upload(const MeshData& data);
    void Draw() const;
    void Release();
    size_t indexCount() const { return indexCount_; }

  private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexCount_ = 0;
};

}  // namespace kestrow
