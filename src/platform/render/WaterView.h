#pragma once
// Where a camera's eye is against the water volumes of a scene: boxes drawn
// with the "water" pattern. Under the surface the renderer draws the world
// tinted and fogged in the water's colour; just above it, closer than the near
// clip plane, it draws with a nearer plane so the surface is not cut open in
// front of the eye (which showed the ground below the water as a band).
// Plain data and a pure function, so it is tested without a window.
#include <vector>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class MeshShape;

struct WaterView {
    // How far above the surface the eye still counts as at it, in metres.
    static constexpr float kSurfaceBand = 0.45f;
    // The near clip plane at the surface.
    static constexpr float kSurfaceNear = 0.03f;

    bool under = false;         // the eye is inside a water volume
    bool atSurface = false;     // above a water volume's top, within kSurfaceBand
    glm::vec3 colour{0, 0, 0};  // the volume's colour, when under

    static WaterView At(const Vector3& eye, const std::vector<MeshShape*>& shapes);
};

}  // namespace kestrow
