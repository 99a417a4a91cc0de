#include "platform/render/Vignette.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(Vignette) {
    type.Field("intensity", &Vignette::intensity);
    type.Field("smoothness", &Vignette::smoothness);
    type.Field("color", &Vignette::color);
    type.Field("center", &Vignette::center);
}

float Vignette::Amount(const Vector2& point, float aspect) const {
    // Distance from the centre measured so that a corner of the screen is 1
    // and the picture's circle stays round whatever the aspect ratio.
    Vector2 d = (point - center) * Vector2(aspect, 1);
    float radius = glm::length(d) / glm::length(Vector2(aspect, 1) * 0.5f);
    float clear = 1 - math::Clamp01(intensity);
    float soft = std::max(math::Clamp01(smoothness), 0.01f);
    float t = math::Clamp01((radius - clear) / soft);
    return t * t * (3 - 2 * t) * math::Clamp01(intensity);
}

Vignette* Vignette::Find(const World& world) {
    for (auto& o : world.objects()) {
        if (o->destroying() || !o->activeInHierarchy()) continue;
        for (Vignette* v : o->GetComponents<Vignette>())
            if (v->enabled()) return v;
    }
    return nullptr;
}

}  // namespace kestrow
