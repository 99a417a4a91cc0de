#pragma once
// A world's random source. Seedable so that a test or a replayed session sees
// the same sequence; each world owns one, nothing draws from a hidden global.
#include <cstdint>
#include <random>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class Random {
  public:
    explicit Random(uint64_t seed = 0x6b657374726f77ull) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }
    // An integer in min..max-1 (min when the range is empty).
    int Range(int min, int maxExclusive);
    // A float in min..max, max excluded.
    float Range(float min, float max);
    // A float in 0..1, 1 excluded, so `Value() < p` happens with chance p
    // exactly: never for 0, always for 1.
    float Value();
    // The float that Value() makes of one 64-bit draw: its top 24 bits over
    // 2^24, each step of 0..1 that a float holds exactly.
    static float UnitFromBits(uint64_t bits);
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

  private:
    std::mt19937_64 engine_;
};

}  // namespace kestrow
