/*
 * Gives a point light's strength over time and its fade over distance as two separate factors.
 */
#include "platform/render/PointLight.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

KESTROW_COMPONENT(PointLight) {
    type.Field("color", &PointLight::color);
    type.Field("intensity", &PointLight::intensity);
    type.Field("range", &PointLight::range);
    type.Field("flicker", &PointLight::flicker);
    type.Field("flickerSpeed", &PointLight::flickerSpeed);
}

float PointLight::IntensityAt(double time) const {
    if (flicker <= 0) return std::max(intensity, 0.0f);
    // Three unrelated sines read as an irregular flame rather than a pulse.
    auto t = static_cast<float>(std::fmod(time * flickerSpeed, 1000.0));
    float wave = std::sin(t * 7.3f) * 0.5f + std::sin(t * 13.1f + 1.7f) * 0.3f +
                 std::sin(t * 23.7f + 4.1f) * 0.2f;  // -1..1
    // Flicker only dims: with intensity 2 and flicker 0.5 the light moves between 1 and 2.
    float dip = math::Clamp01(flicker) * (wave * 0.5f + 0.5f);
    return std::max(intensity, 0.0f) * (1 - dip);
}

float PointLight::Falloff(float distance) const {
    if (range <= 0) return 0;
    // Squaring makes the fade level out towards the edge: half the range leaves 0.25, and the full
    // range or beyond leaves 0.
    float x = math::Clamp01(1 - distance / range);
    return x * x;
}

}  // namespace kestrow
