#pragma once
// A point of view the client draws the world from. Exists headless too (the
// player's look aims along the main camera, the zoom narrows its field of
// view); only the drawing needs a window. Cameras draw in ascending `depth`,
// each only the layers in its `cullingMask`, so a weapon camera with a higher
// depth, clearing only depth, draws the held weapon over the world.
#include <cstdint>

#include <glm/mat4x4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class World;

enum class CameraClearFlags {
    Skybox = 1,      // the sky colour of the scene's RenderSettings, and depth
    SolidColor = 2,  // `backgroundColor`, and depth
    Depth = 3,       // depth only: draws over the cameras before it
    Nothing = 4,
};

class Camera : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int32_t cullingMask = -1;  // bit 1 << layer for every layer drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // The part of the window drawn to, in fractions from the top-left: x, y, width, height.
    glm::vec4 rect{0, 0, 1, 1};

    bool DrawsLayer(int layer) const { return (cullingMask >> layer) & 1; }
    // World to eye space. Our +Z forward becomes GL's -Z forward, so the
    // picture is not mirrored and a point ahead ends up in front of the lens.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The same with another near clip plane (a camera just above water).
    glm::mat4 ProjectionMatrix(float aspect, float nearPlane) const;
    // Pixels from the top-left of a screen of that size, and in z the distance
    // in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const;

    // The first active, enabled camera tagged "MainCamera", else null.
    static Camera* Main(const World& world);
};

}  // namespace kestrow
