#pragma once
// The depth of the scene as the sun sees it, around the camera: a square depth
// texture the lit shader compares against to find what lies in shade. The
// covered box follows the camera in whole texels, so shadow edges stay still
// while the camera moves. Client only.
#include <glm/mat4x4.hpp>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class ShadowMap {
  public:
    static constexpr int kSize = 1024;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map for drawing depth, viewport set; false when the driver refuses it.
    bool Bind();
    unsigned depthTexture() const { return depth_; }
    void Release();

    // The sun's view of a box `distance` metres across centred on `focus`,
    // with the light travelling along `direction`.
    static glm::mat4 LightViewProjection(const Vector3& focus, const Vector3& direction,
                                         float distance);

  private:
    unsigned framebuffer_ = 0, depth_ = 0;
    bool failed_ = false;
};

}  // namespace kestrow
