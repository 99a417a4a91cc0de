/*
 * Shapes the draws of one 64-bit engine into integers, floats and points, so results depend on the
 * order of calls.
 */
#include "platform/engine/Random.h"

#include <cmath>

namespace kestrow {

int Random::Range(int min, int maxExclusive) {
    // Returns before drawing, so an empty range does not advance the sequence.
    if (maxExclusive <= min) return min;
    // Subtracting in 64 bits keeps the full int range from overflowing.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
}

float Random::UnitFromBits(uint64_t bits) {
    return static_cast<float>(bits >> 40) * (1.0f / static_cast<float>(1u << 24));
}

float Random::Value() {
    return UnitFromBits(engine_());
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

Vector2 Random::InsideUnitCircle() {
    float angle = Range(0.0f, 2 * math::kPi);
    // The root spreads points evenly by area: 0.25 gives radius 0.5, which encloses a quarter of
    // the disc.
    float radius = std::sqrt(Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 Random::OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2 * math::kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::InsideUnitSphere() {
    return OnUnitSphere() * std::cbrt(Value());
}

}  // namespace kestrow
