/*
 * Registers the fields of a scene's look under their names and works out fog cover and sky colour
 * from them. Both calculations only read the component's fields, so they also work on a
 * default-made one that belongs to no world.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(RenderSettings) {
    type.Field("ambientColor", &RenderSettings::ambientColor);
    type.Field("groundColor", &RenderSettings::groundColor);
    type.Field("skyColor", &RenderSettings::skyColor);
    type.Field("horizonColor", &RenderSettings::horizonColor);
    type.Field("sunSize", &RenderSettings::sunSize);
    type.Field("shadowDistance", &RenderSettings::shadowDistance);
    type.Field("shadowStrength", &RenderSettings::shadowStrength);
    type.Field("fog", &RenderSettings::fog);
    type.Field("fogColor", &RenderSettings::fogColor);
    type.Field("fogMode", &RenderSettings::fogMode);
    type.Field("fogDensity", &RenderSettings::fogDensity);
    type.Field("fogStartDistance", &RenderSettings::fogStartDistance);
    type.Field("fogEndDistance", &RenderSettings::fogEndDistance);
}

float RenderSettings::FogAmount(float distance) const {
    if (!fog) return 0;
    switch (fogMode) {
        case FogMode::Linear: {
            // Keeps the divisor above 0 when the end is not beyond the start; the fog then sets in
            // almost as a step. With 0 and 300, a point at 150 m is half covered.
            float span = std::max(fogEndDistance - fogStartDistance, 1e-4f);
            return math::Clamp01((distance - fogStartDistance) / span);
        }
        case FogMode::Exponential:
            return 1 - std::exp(-fogDensity * distance);
        case FogMode::ExponentialSquared: {
            float d = fogDensity * distance;
            // Thinner than the plain exponential up close and thicker far off; the two meet where
            // density times distance is 1. At density 0.008 that is 125 m, with 0.63 covered.
            return 1 - std::exp(-d * d);
        }
    }
    // Reached only when fogMode holds a number outside the three modes, which then means no fog.
    return 0;
}

glm::vec3 RenderSettings::SkyColorTowards(const glm::vec3& direction) const {
    // The square root keeps the pale band low, as a real sky's haze is.
    if (horizonColor.r < 0) return skyColor;
    // Directions below the horizon clamp to 0 and get the horizon's colour; a y of 0.25 is already
    // halfway to skyColor.
    float up = std::sqrt(math::Clamp01(direction.y));
    return horizonColor + (skyColor - horizonColor) * up;
}

RenderSettings* RenderSettings::Find(const World& world) {
    return world.FindObjectOfType<RenderSettings>();
}

}  // namespace kestrow
