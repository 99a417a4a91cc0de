/*
 * Opens, reshapes and closes the SDL window together with its GL context. Open takes the video
 * subsystem, the window and the context in that order and undoes what it got when a step fails, so
 * a Window that exists holds all three until its destructor. The other methods are thin calls on
 * those handles, except SetMode, where the order of steps matters.
 */
#include "platform/render/client/Window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/engine/Logger.h"
#include "platform/render/DisplaySettings.h"

namespace kestrow {

namespace {

// SDL reads these attributes when it creates the window and the context, so they must be set
// before both.
void RequestCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, Logger& log) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.Error(std::string("cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    // A failed window leaves the context null too, so the one check below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // The error is read before the clean-up, whose own SDL calls could replace it.
        log.Error(std::string("cannot open an OpenGL 3.3 window: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // SDL_GL_CreateContext has made the context current on this thread, which glGetString needs.
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log.Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
             " on " + renderer);
    std::unique_ptr<Window> made(new Window(window, context));
    made->renderer_ = renderer;
    return made;
}

Window::~Window() {
    // The reverse of the order in Open: the context goes before the window it was made for, and
    // video last.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

glm::ivec2 Window::size() const {
    glm::ivec2 s;
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s;
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::SetMode(WindowMode mode, glm::ivec2 windowedSize) {
    const Uint32 flags = mode == WindowMode::Fullscreen   ? SDL_WINDOW_FULLSCREEN
                         : mode == WindowMode::Borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP
                                                          : 0;
    if (mode == WindowMode::Fullscreen && windowedSize.x > 0 && windowedSize.y > 0) {
        // Exclusive fullscreen takes the display mode closest to the chosen size.
        SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, windowedSize.x, windowedSize.y, 0, nullptr};
        SDL_DisplayMode closest;
        // The index is negative when SDL can't tell the display; the first one, 0, is then used.
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (SDL_GetClosestDisplayMode(display, &want, &closest))
            SDL_SetWindowDisplayMode(window_, &closest);
    }
    // The display mode is chosen before this switch so that fullscreen starts in it; the windowed
    // size is set after it, once the window has been told to leave fullscreen.
    SDL_SetWindowFullscreen(window_, flags);
    if (mode == WindowMode::Windowed && windowedSize.x > 0 && windowedSize.y > 0) {
        SDL_SetWindowSize(window_, windowedSize.x, windowedSize.y);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void Window::SetRelativeMouse(bool on) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace kestrow
