/*
 * Takes a light's direction from its object's rotation and picks the sun by walking the world's
 * objects in order, so with several enabled lights the earliest object's one wins.
 */
#include "platform/render/Light.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(Light) {
    type.Field("color", &Light::color);
    type.Field("intensity", &Light::intensity);
}

Vector3 Light::direction() const {
    return transform().forward();
}

Light* Light::Sun(const World& world) {
    for (auto& o : world.objects()) {
        if (o->destroying() || !o->activeInHierarchy()) continue;
        for (Light* light : o->GetComponents<Light>())
            if (light->enabled()) return light;
    }
    return nullptr;
}

}  // namespace kestrow
