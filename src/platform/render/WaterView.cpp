/*
 * Tests the eye against each water box in the box's own space, so a turned or scaled volume needs
 * no special case. The first box that holds the eye ends the search.
 */
#include "platform/render/WaterView.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshShape.h"

namespace kestrow {

WaterView WaterView::At(const Vector3& eye, const std::vector<MeshShape*>& shapes) {
    WaterView view;
    for (const MeshShape* shape : shapes) {
        if (shape->surfacePattern() != SurfacePattern::Water || shape->meshKind() != MeshKind::Box)
            continue;
        const Transform& transform = shape->transform();
        const Vector3 local = transform.InverseTransformPoint(eye) - shape->center;
        const Vector3 half = shape->size * 0.5f;
        if (std::abs(local.x) > half.x || std::abs(local.z) > half.z || local.y < -half.y) continue;
        if (local.y <= half.y) {
            // An earlier box may already have set atSurface, so both flags can be true.
            view.under = true;
            view.colour = glm::vec3(shape->color);
            return view;
        }
        // The band is in metres; the box may be scaled.
        const float scaleY = std::abs(transform.lossyScale().y);
        // At a vertical scale of 2, an eye 0.2 above the top in local units is 0.4 m up, inside
        // the 0.45 m band.
        if ((local.y - half.y) * scaleY <= kSurfaceBand) view.atSurface = true;
    }
    return view;
}

}  // namespace kestrow
