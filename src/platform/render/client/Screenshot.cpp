/*
 * Copies the window's drawn pixels into memory and encodes them as a PNG. ReadBackBuffer needs a
 * current GL context and yields tightly packed RGBA bytes, the layout that At and WritePng both
 * rely on.
 */
#include "platform/render/client/Screenshot.h"

#include <cstring>

#include <epoxy/gl.h>

// Our own copy of the writer, private to this file, so it never meets another
// library's copy at link time.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace kestrow {

glm::u8vec4 Image::At(int x, int y) const {
    // Four bytes per pixel, row after row: in an image 10 wide, pixel (3, 2) starts at (2 * 10 +
    // 3) * 4 = 92. Both coordinates must lie inside the image.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image Screenshot::ReadBackBuffer(const glm::ivec2& size) {
    Image image;
    image.width = size.x;
    image.height = size.y;
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL hands back the bottom row first, so at height 3 output row 0 comes from row 2.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(size.y - 1 - y) * row], row);
    return image;
}

bool Screenshot::WritePng(const Image& image, const std::filesystem::path& file) {
    if (image.empty()) return false;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

}  // namespace kestrow
