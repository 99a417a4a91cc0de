#include "platform/render/RenderSettings.h"

#include <cmath>

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(RenderSettings) {
    type.Field("ambientColor", &RenderSettings::ambientColor);
    type.Field("skyColor", &RenderSettings::skyColor);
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
            float span = std::max(fogEndDistance - fogStartDistance, 1e-4f);
            return math::Clamp01((distance - fogStartDistance) / span);
        }
        case FogMode::Exponential:
            return 1 - std::exp(-fogDensity * distance);
        case FogMode::ExponentialSquared: {
            float d = fogDensity * distance;
            return 1 - std::exp(-d * d);
        }
    }
    return 0;
}

RenderSettings* RenderSettings::Find(const World& world) {
    return world.FindObjectOfType<RenderSettings>();
}

}  // namespace kestrow
