/*
 * Owns a depth-only framebuffer and works out the matrix for drawing into it. The first Bind
 * creates the GL objects and Release deletes them, also from the destructor, so the context must
 * be current for each. LightViewProjection touches no GL state and shares only kSize with the
 * rest.
 */
#include "platform/render/client/ShadowMap.h"

#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

namespace kestrow {

ShadowMap::~ShadowMap() {
    Release();
}

bool ShadowMap::Bind() {
    // A refusal is final for this object: Release does not clear failed_, so later calls return
    // here without trying again.
    if (failed_) return false;
    if (!framebuffer_) {
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A shadow sampler now returns the result of the depth comparison, and linear filtering
        // can blend neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        // There is no colour attachment, so drawing and reading colour are turned off for the
        // framebuffer to count as complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Release();
            failed_ = true;
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSize, kSize);
    return true;
}

void ShadowMap::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
    // Zeroed names make a second Release harmless and let the next Bind create the objects anew.
    framebuffer_ = depth_ = 0;
}

glm::mat4 ShadowMap::LightViewProjection(const Vector3& focus, const Vector3& direction,
                                         float distance) {
    Vector3 dir = glm::normalize(direction);
    // An up vector parallel to the light would leave lookAt without a sideways axis, so
    // near-vertical light uses Z instead.
    Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    float half = distance * 0.5f;
    float depth = distance * 2 + 100;  // room for tall casters upwind of the box
    glm::mat4 view = glm::lookAt(Vector3(0), dir, up);
    // Snap the focus to whole texels in the light's own plane.
    float texel = distance / static_cast<float>(kSize);
    // The view sits at the origin, so the texel grid holds still while direction and distance do.
    // At distance 102.4 a texel is 0.1, and 3.27 snaps to 3.2.
    glm::vec4 lightFocus = view * glm::vec4(focus, 1);
    lightFocus.x = std::floor(lightFocus.x / texel) * texel;
    lightFocus.y = std::floor(lightFocus.y / texel) * texel;
    glm::mat4 projection =
        glm::ortho(lightFocus.x - half, lightFocus.x + half, lightFocus.y - half,
                   lightFocus.y + half, -lightFocus.z - depth * 0.5f, -lightFocus.z + depth * 0.5f);
    return projection * view;
}

}  // namespace kestrow
