/*
 * Copies an atlas's pixels into a new GL texture with its mipmaps and hands back the bare name,
 * which the caller keeps and later gives to Release.
 */
#include "platform/render/client/IconTexture.h"

#include <epoxy/gl.h>

#include "platform/render/IconAtlas.h"

namespace kestrow {

uint32_t IconTexture::Upload(const IconAtlas& atlas) {
    if (atlas.width() <= 0 || atlas.height() <= 0 || atlas.rgba().empty()) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are read as tightly packed. This setting is context state and stays in force for later
    // uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlas.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, atlas.rgba().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void IconTexture::Release(uint32_t texture) {
    GLuint name = texture;
    // Zero is what Upload gives for an empty atlas, so it needs no GL call.
    if (name) glDeleteTextures(1, &name);
}

}  // namespace kestrow
