#pragma once
// A light that shines from its object's position in every direction and fades
// to nothing at `range` metres: a campfire, a torch. `flicker` (0..1) makes its
// brightness waver as a flame's does; the wavering is a function of the
// world's time, so every client shows the same fire. The renderer uses the
// kMaxDrawn nearest to the camera.
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace kestrow {

class PointLight : public Component {
  public:
    static constexpr int kMaxDrawn = 4;

    glm::vec3 color{1.0f, 0.62f, 0.3f};
    float intensity = 1.5f;
    float range = 8;
    float flicker = 0;  // 0 steady, 1 dips down to dark
    float flickerSpeed = 1;

    // The brightness at world time `time` seconds: intensity, lowered by up to
    // `flicker` of it. Never negative, never above intensity.
    float IntensityAt(double time) const;
    // How much of the light reaches `distance` metres: 1 at the light, 0 at range.
    float Falloff(float distance) const;
};

}  // namespace kestrow
