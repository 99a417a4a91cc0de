/*
 * Builds the image from three layers of noise, each with its own cell count and seeds. Hash gives
 * lattice points fixed random values, ValueNoise blends between them, Octaves sums three scales
 * and Byte rounds to a channel. Nothing else feeds in, so the same size and seed repeat the same
 * picture.
 */
#include "platform/render/NoiseTexture.h"

#include <algorithm>
#include <cmath>

namespace kestrow {

namespace {

float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic, so overflow wraps by definition instead of being undefined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise with `cells` lattice cells across the image, wrapping at
// its edges so the image tiles.
float ValueNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Eases the blend so its slope is 0 at the lattice lines and no creases show: 0.25 becomes
    // 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // The % of a negative number is negative in C++, hence the second step: with 4 cells, -1
        // becomes 3 and 4 becomes 0.
        return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

float Octaves(float u, float v, int cells, uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 3; ++octave) {
        sum += amplitude * ValueNoise(u, v, cells << octave, seed + static_cast<uint32_t>(octave));
        weight += amplitude;
        amplitude *= 0.5f;
    }
    // The weights 1, 0.5 and 0.25 add to 1.75; dividing by them brings the sum back to 0..1.
    return sum / weight;
}

uint8_t Byte(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

}  // namespace

std::vector<uint8_t> NoiseTexture::Generate(int size, uint32_t seed) {
    // A power of two shares no bits with the number below it: 16 & 15 is 0, but 24 & 23 is 16.
    // Other sizes return an empty vector.
    if (size < 16 || (size & (size - 1)) != 0) return {};
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Divides by size, not size - 1, because u = 1 would repeat column 0 and show as a
            // seam.
            float u = static_cast<float>(x) / static_cast<float>(size);
            float v = static_cast<float>(y) / static_cast<float>(size);
            size_t k =
                (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            rgba[k] = Byte(Octaves(u, v, 4, seed));
            rgba[k + 1] = Byte(Octaves(u, v, 16, seed + 17));
            rgba[k + 2] = Byte(Octaves(u, v, 6, seed + 41));
            rgba[k + 3] = 255;
        }
    }
    return rgba;
}

}  // namespace kestrow
