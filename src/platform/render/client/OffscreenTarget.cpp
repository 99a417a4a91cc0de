/*
 * Keeps a framebuffer with a colour texture and a depth buffer for drawing off the window. Bind is
 * the way in: it calls Create only when the size differs from the last good one, then leaves the
 * framebuffer bound.
 */
#include "platform/render/client/OffscreenTarget.h"

#include <epoxy/gl.h>

namespace kestrow {

OffscreenTarget::~OffscreenTarget() {
    Release();
}

bool OffscreenTarget::Bind(const glm::ivec2& size) {
    if (size != size_ && !Create(size)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool OffscreenTarget::Create(const glm::ivec2& size) {
    Release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and with only level 0 present the texture
    // would count as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Release();
    // A failure leaves the size at 0 by 0, so the next Bind with a real size tries again.
    size_ = complete ? size : glm::ivec2(0, 0);
    return complete;
}

void OffscreenTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
    framebuffer_ = depth_ = color_ = 0;
    // Forgetting the size makes the next Bind build new buffers instead of binding the deleted
    // ones.
    size_ = {0, 0};
}

}  // namespace kestrow
