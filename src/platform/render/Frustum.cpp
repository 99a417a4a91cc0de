#include "platform/render/Frustum.h"

namespace kestrow {

Frustum::Frustum(const glm::mat4& m) {
    // Each plane is the sum or difference of the matrix's last row and one
    // of the others (rows of the transposed column-major matrix).
    glm::mat4 t = glm::transpose(m);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes_)
        p /= glm::length(glm::vec3(p));
}

bool Frustum::Intersects(const Vector3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace kestrow
