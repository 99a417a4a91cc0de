#pragma once
// The noise picture the renderer's surface patterns sample: a square,
// seamlessly tiling RGBA image generated at start-up, so the patterns need no
// image file. Red is broad, soft value noise (patches), green finer value
// noise (grain), blue a second broad layer offset from red, alpha 255.
// Reading a texture costs a software renderer far less than computing noise
// for every pixel.
#include <cstdint>
#include <vector>

namespace kestrow {

class NoiseTexture {
  public:
    // `size` pixels a side (a power of two of at least 16), rows from the top.
    static std::vector<uint8_t> Generate(int size, uint32_t seed = 1);
};

}  // namespace kestrow
