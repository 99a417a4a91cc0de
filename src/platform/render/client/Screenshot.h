#pragma once
// Reading the finished picture back from the window and saving it as a PNG,
// for scripted screenshots and the render tests. Client only.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace kestrow {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top

    bool empty() const { return rgba.empty(); }
    glm::u8vec4 At(int x, int y) const;
};

class Screenshot {
  public:
    // The back buffer of the default framebuffer: call it after drawing and before the swap.
    static Image ReadBackBuffer(const glm::ivec2& size);
    static bool WritePng(const Image& image, const std::filesystem::path& file);
};

}  // namespace kestrow
