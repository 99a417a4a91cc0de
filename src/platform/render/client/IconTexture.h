#pragma once
// Puts an icon atlas on the GPU for the widget renderer: an RGBA texture,
// smoothly filtered, with mipmaps so that a small slot still reads cleanly.
// Client only, with the window's context current.
#include <cstdint>

namespace kestrow {

class IconAtlas;

class IconTexture {
  public:
    // The texture's GL name; 0 when the atlas is empty.
    static uint32_t Upload(const IconAtlas& atlas);
    static void Release(uint32_t texture);
};

}  // namespace kestrow
