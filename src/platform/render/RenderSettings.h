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
    // Ambient light from above; surfaces facing down get `groundColor`
    // instead (light thrown back by the ground), blended by the normal.
    glm::vec3 ambientColor{0.36f, 0.38f, 0.44f};
    glm::vec3 groundColor{0.24f, 0.22f, 0.18f};
    // The sky fades from `horizonColor` at the horizon to `skyColor` overhead,
    // with the sun as a bright disc of `sunSize` degrees across. A horizon
    // colour left negative means one even colour, the sky's.
    glm::vec3 skyColor{0.53f, 0.70f, 0.88f};
    glm::vec3 horizonColor{-1, -1, -1};
    float sunSize = 3;
    // The sun's shadows cover this many metres around the camera; 0 turns them off.
    float shadowDistance = 45;
    float shadowStrength = 0.65f;  // 0 no darkening, 1 only ambient light in the shade
    bool fog = true;
    glm::vec3 fogColor{0.62f, 0.70f, 0.78f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.008f;
    float fogStartDistance = 0;  // linear fog only
    float fogEndDistance = 300;

    // How much of the fog colour covers a point `distance` metres away, 0..1.
    float FogAmount(float distance) const;
    // The sky's colour towards `direction` (normalised), without the sun.
    glm::vec3 SkyColorTowards(const glm::vec3& direction) const;
    // The first active, enabled one, else null (use a default-made one then).
    static RenderSettings* Find(const World& world);
};

}  // namespace kestrow
