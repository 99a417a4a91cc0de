/*
 * Opens an SDL window with an OpenGL context and keeps the two together. Open starts SDL video,
 * requests the context's attributes, then creates the window and the context; a failure on the way
 * undoes the earlier steps, so a Window is built only with both handles. The destructor takes them
 * down in reverse order.
 */
#include "platform/render/client/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

// SDL reads these attributes while creating the window and the context, so they must be set before
// either exists.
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
    // With high DPI allowed, a window of 1280 by 720 points can have 2560 by 1440 pixels, hence
    // the separate size and drawableSize.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // The message is logged before the cleanup, whose SDL calls could replace the error text.
        log.Error(std::string("cannot open an OpenGL 3.3 window: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // This and glGetString need a current context; SDL_GL_CreateContext has just made the new one
    // current.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    log.Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
             " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // SDL counts its subsystem starts, so this balances the one in Open.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A failed query and an unspecified rate both come back as 0, so callers must handle 0 before
    // dividing by it.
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
    // With vsync on, this may wait for the display.
    SDL_GL_SwapWindow(window_);
}

void Window::SetRelativeMouse(bool on) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace kestrow
