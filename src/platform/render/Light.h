#pragma once
// The sun: one directional light that shines along its object's forward axis.
// The renderer uses the first active one; a scene without any is lit by its
// ambient colour alone.
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class World;

class Light : public Component {
  public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1;

    // The direction the light travels in, in world space.
    Vector3 direction() const;
    // The first active, enabled light, else null.
    static Light* Sun(const World& world);
};

}  // namespace kestrow
