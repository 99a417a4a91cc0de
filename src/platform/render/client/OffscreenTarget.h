#pragma once
// The picture the cameras draw into before the full-screen pass puts it on
// the window (with the vignette): a colour texture and a depth buffer of the
// window's size. Client only.
#include <glm/vec2.hpp>

namespace kestrow {

class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes (or remakes, when the size changed) the buffers and binds them for
    // drawing; false when the driver refuses the combination.
    bool Bind(const glm::ivec2& size);
    unsigned colorTexture() const { return color_; }
    unsigned framebuffer() const { return framebuffer_; }
    const glm::ivec2& size() const { return size_; }
    void Release();

  private:
    bool Create(const glm::ivec2& size);

    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    glm::ivec2 size_{0, 0};
};

}  // namespace kestrow
