#pragma once
// A scene's sky, ambient light and fog, set on any object of the scene (the
// first active one counts). Without one the defaults below apply.
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace kestrow {

class World;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings : public Component {
  public:
    glm::vec3 ambientColor{0.36f, 0.38f, 0.44f};
    glm::vec3 skyColor{0.53f, 0.70f, 0.88f};
    bool fog = true;
    glm::vec3 fogColor{0.62f, 0.70f, 0.78f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.008f;
    float fogStartDistance = 0;  // linear fog only
    float fogEndDistance = 300;

    // How much of the fog colour covers a point `distance` metres away, 0..1.
    float FogAmount(float distance) const;
    // The first active, enabled one, else null (use a default-made one then).
    static RenderSettings* Find(const World& world);
};

}  // namespace kestrow
