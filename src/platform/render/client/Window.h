#pragma once
// The desktop window and its OpenGL 3.3 core context (SDL2, functions through
// libepoxy). Client only: a headless world never makes one. The app opens it
// before the world and closes it after, so every GL object of the world's
// services is released while the context still exists.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace kestrow {

class Logger;
enum class WindowMode;

struct WindowOptions {
    std::string title = "Kestrow";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool resizable = true;
};

class Window {
  public:
    // Null (with the reason logged) when SDL's video or the GL context fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options, Logger& log);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    // In window points (what the mouse reports) and in framebuffer pixels.
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    // The refresh rate of the display the window is on, in hertz; 0 when the
    // display does not say (a virtual display, some drivers).
    int refreshRate() const;
    void MakeCurrent();
    void Swap();
    void SetRelativeMouse(bool on);
    // Windowed at `windowedSize` (0: as it is), borderless over the whole
    // display, or exclusive fullscreen at the display mode nearest that size.
    void SetMode(WindowMode mode, glm::ivec2 windowedSize);
    // GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa Intel(R) UHD ...".
    const std::string& rendererName() const { return renderer_; }

  private:
    Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

    SDL_Window* window_;
    void* context_;
    std::string renderer_;
};

}  // namespace kestrow
