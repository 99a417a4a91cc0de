#include "ui/HealthBasedVignette.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/render/Vignette.h"
#include "player/Player.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(HealthBasedVignette) {
    type.Ref("behaviour", &HealthBasedVignette::behaviour);
    type.Field("healthBasedSpeedMultiplier", &HealthBasedVignette::healthBasedSpeedMultiplier);
}

float HealthBasedVignette::Smoothness(float healthPercent, double seconds, float multiplier) {
    const double missing = 1.0 - healthPercent;
    return static_cast<float>(
        missing * (0.5 + 0.5 * std::abs(std::sin(seconds * (1 + missing * multiplier)))));
}

// The vignette here is a component of this world, not a shared asset, so
// there is no profile to copy before changing it.
void HealthBasedVignette::Update() {
    const Player* player = Player::localPlayer(world());
    Vignette* vignette = behaviour ? behaviour : Vignette::Find(world());
    if (!player || !player->health || !vignette) return;
    const float smoothness =
        Smoothness(player->health->Percent(), world().time(), healthBasedSpeedMultiplier);
    vignette->smoothness = smoothness;
    vignette->intensity = smoothness > 0 ? 0.45f : 0.0f;
}

}  // namespace kestrow
