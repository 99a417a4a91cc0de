#pragma once
// What the window and the scene renderer should be for this machine: the
// window's mode and size, the drawing's cost knobs and the frame cap. The
// game writes it (from the player's stored choices); the client's window, its
// renderer and its frame loop read it every frame and follow a change at once.
// A headless world keeps it too, so tests see what a client would draw.
//
// The window also tells here which renderer draws (GL_RENDERER), so the game
// can choose cheap drawing for a software one.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace kestrow {

class World;

enum class WindowMode { Windowed = 0, Borderless = 1, Fullscreen = 2 };

struct RenderQuality {
    bool detailed = true;    // sky gradient, surface patterns, point lights
    bool shadows = true;     // the sun's shadow map (detailed look only)
    float drawDistance = 0;  // metres; shapes beyond are not drawn; 0 = the camera's far plane
    float renderScale = 1;   // the scene is drawn at this fraction of the window, then stretched
    bool operator==(const RenderQuality&) const = default;
};

struct DisplaySettings {
    RenderQuality quality;
    WindowMode windowMode = WindowMode::Windowed;
    glm::ivec2 resolution{0, 0};  // of the window in windowed mode; 0 = leave it as it is
    int frameCap = 0;             // frames per second at most; 0 = the display's rate
    std::string rendererName;     // empty without a window
    // Grows with every change, so readers apply only what changed.
    uint32_t revision = 0;

    static DisplaySettings& Of(World& world);
    // The render scale is kept within 0.25..1, a draw distance below 0 means none.
    void SetQuality(const RenderQuality& q);
    void SetWindow(WindowMode mode, glm::ivec2 size);
    void SetFrameCap(int framesPerSecond);
};

}  // namespace kestrow
