#pragma once
// The six planes of a camera's view, taken from its view-projection matrix,
// for skipping shapes that cannot be seen. Conservative: a sphere that
// touches the view counts as visible.
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProjection);
    bool Intersects(const Vector3& centre, float radius) const;

  private:
    std::array<glm::vec4, 6> planes_;  // normal (pointing inwards) and distance
};

}  // namespace kestrow
