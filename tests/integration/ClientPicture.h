#pragma once
// A client's screenshot as the tests read it: pixels, shares and counts of
// pixels that pass a colour test, and the colours of the level everybody sees.
// The including file defines STB_IMAGE_IMPLEMENTATION before it, once.
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

#include <glm/vec3.hpp>

#include <stb_image.h>

namespace kestrow::testing {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    static Picture Load(const std::filesystem::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (data) p.rgb.assign(data, data + p.width * p.height * 3);
        stbi_image_free(data);
        return p;
    }
    glm::ivec3 At(int x, int y) const {
        const uint8_t* px = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {px[0], px[1], px[2]};
    }
    // The share of pixels in the rectangle (fractions of the picture) that pass `test`.
    template <class Test>
    double Share(float x0, float y0, float x1, float y1, Test test) const {
        int hits = 0, total = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); y += 3)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); x += 3) {
                ++total;
                hits += test(At(x, y)) ? 1 : 0;
            }
        return total ? static_cast<double>(hits) / total : 0;
    }
    // How many pixels of the rectangle pass `test`, looking at every one.
    template <class Test>
    int Count(float x0, float y0, float x1, float y1, Test test) const {
        int hits = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
                hits += test(At(x, y)) ? 1 : 0;
        return hits;
    }
    // How many clearly different colours it has: a blank or failed frame has one or two.
    size_t Colours() const {
        std::set<int> seen;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 7)
            seen.insert((rgb[i] / 16) << 8 | (rgb[i + 1] / 16) << 4 | (rgb[i + 2] / 16));
        return seen.size();
    }
};

inline bool Sky(glm::ivec3 c) {
    return c.b > 150 && c.b > c.r + 20;
}
inline bool Ground(glm::ivec3 c) {
    return c.g > c.r && c.g > c.b && c.g > 40;
}
// The HUD's parts.
inline bool HealthBar(glm::ivec3 c) {
    return c.r > 150 && c.g < 90 && c.b < 90;
}
inline bool SelectionOutline(glm::ivec3 c) {
    return c.r > 220 && c.g > 170 && c.g < 240 && c.b < 120;
}
inline bool Crosshair(glm::ivec3 c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

}  // namespace kestrow::testing
