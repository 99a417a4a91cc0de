/*
 * Builds the camera's matrices and finds the main camera. WorldToScreenPoint chains the same view
 * and projection matrices that callers can ask for, so a projected point agrees with a picture
 * drawn with them at the same aspect.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(Camera) {
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("depth", &Camera::depth);
    type.Field("cullingMask", &Camera::cullingMask);
    type.Field("clearFlags", &Camera::clearFlags);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("rect", &Camera::rect);
}

glm::mat4 Camera::ViewMatrix() const {
    // Only position and rotation: a scaled parent must not squash the picture.
    glm::mat4 pose = glm::translate(glm::mat4(1), transform().position()) *
                     glm::mat4_cast(transform().rotation());
    // The inverse brings the world into the camera's own frame; the flip is applied after it and
    // turns +Z ahead into -Z ahead. Swapping the two would mirror the world's axis and not the
    // camera's.
    return glm::scale(glm::mat4(1), Vector3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return ProjectionMatrix(aspect, nearClipPlane);
}

glm::mat4 Camera::ProjectionMatrix(float aspect, float nearPlane) const {
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect, nearPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const {
    glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = ProjectionMatrix(screenSize.x / screenSize.y) * eye;
    float w = clip.w != 0 ? clip.w : 1e-6f;
    Vector2 ndc{clip.x / w, clip.y / w};
    // Y is flipped because clip space grows upwards and pixels grow downwards: on an 800 by 600
    // screen, ndc (0, 1) becomes (400, 0).
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, -eye.z};
}

Camera* Camera::Main(const World& world) {
    // Asked every frame by the look and the zoom, so it walks the objects
    // without building lists.
    for (auto& o : world.objects()) {
        if (o->destroying() || !o->activeInHierarchy() || !o->CompareTag(kMainCameraTag)) continue;
        for (auto& c : o->components())
            if (auto* camera = dynamic_cast<Camera*>(c.get()))
                if (camera->enabled() && !camera->destroying()) return camera;
    }
    return nullptr;
}

}  // namespace kestrow
