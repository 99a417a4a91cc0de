#pragma once
// The darkening of the screen's edges, drawn after every camera and before the
// widgets. Game code changes it every frame (sprinting, low health, hunger):
// intensity 0 shows nothing, 1 darkens from the centre outwards; smoothness
// widens the soft edge between clear and dark. The first active, enabled
// Vignette of the world counts, usually one on the main camera.
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class World;

class Vignette : public Component {
  public:
    float intensity = 0;      // 0..1
    float smoothness = 0.2f;  // 0..1
    glm::vec3 color{0, 0, 0};
    Vector2 center{0.5f, 0.5f};  // fractions of the screen

    // How far the vignette colour covers a point of the screen, 0..1, for a
    // point given in fractions of the screen and the screen's aspect ratio.
    // The shader computes the same; this one is for tests and tools.
    float Amount(const Vector2& point, float aspect) const;
    static Vignette* Find(const World& world);
};

}  // namespace kestrow
