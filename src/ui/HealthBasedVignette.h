#pragma once
// Darkens the screen's edges as the local player's health drops, pulsing
// faster the lower it gets; nothing at full health.
#include "platform/engine/Component.h"

namespace kestrow {

class Vignette;

class HealthBasedVignette : public Component {
  public:
    Vignette* behaviour = nullptr;  // the camera's vignette; the world's first when none is set
    float healthBasedSpeedMultiplier = 1;

    // (1 - p) × (0.5 + 0.5 × |sin(t × (1 + (1 - p) × multiplier))|).
    static float Smoothness(float healthPercent, double seconds, float multiplier);
    void Update() override;
};

}  // namespace kestrow
