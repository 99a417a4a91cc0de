/*
 * Joins the window to the input service and ends the frame with the swap. The input service
 * reaches PumpEvents through the event source set here; that drains SDL's queue, then applies
 * changed display settings and the cursor lock. Render takes a requested screenshot and shows the
 * picture, so drawing has to be done before it.
 */
#include "platform/render/client/WindowService.h"

#include <SDL.h>

#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/client/SdlInput.h"
#include "platform/render/client/Window.h"

namespace kestrow {

WindowService::WindowService(World& world, Window& window, InputService& input)
    : world_(world), window_(window), input_(input), gamepads_(input, world.log()) {
    input_.SetScreenSize(Vector2(window_.size()));
    input_.SetEventSource([this] { PumpEvents(); });
}

WindowService::~WindowService() {
    Shutdown();
}

void WindowService::Shutdown() {
    // The event source holds a pointer to this service, so it must be cleared before the service
    // goes.
    input_.SetEventSource({});
}

void WindowService::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quitRequested_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            input_.SetScreenSize(Vector2(window_.size()));
        SdlInput::Translate(e, input_);
        gamepads_.Handle(e);
    }
    ApplyDisplaySettings();
    if (input_.cursorLocked() != cursorLocked_) {
        cursorLocked_ = input_.cursorLocked();
        window_.SetRelativeMouse(cursorLocked_);
    }
}

void WindowService::ApplyDisplaySettings() {
    DisplaySettings& display = DisplaySettings::Of(world_);
    if (display.rendererName.empty()) display.rendererName = window_.rendererName();
    if (display.revision == appliedRevision_) return;
    appliedRevision_ = display.revision;
    // The revision can change while mode and size stay the same; SetMode is then skipped, so the
    // window isn't resized and centred again.
    if (display.windowMode == appliedMode_ && display.resolution == appliedSize_) return;
    appliedMode_ = display.windowMode;
    appliedSize_ = display.resolution;
    window_.SetMode(appliedMode_, appliedSize_);
    input_.SetScreenSize(Vector2(window_.size()));
}

// Asking again before the next Render replaces the file. An empty path keeps the picture in
// lastCapture_ only and counts as saved.
void WindowService::CaptureNextFrame(std::filesystem::path file) {
    captureFile_ = std::move(file);
    capturePending_ = true;
}

void WindowService::Render() {
    window_.MakeCurrent();
    if (capturePending_) {
        capturePending_ = false;
        // Read before the swap, after which the back buffer's contents are undefined.
        lastCapture_ = Screenshot::ReadBackBuffer(window_.drawableSize());
        lastCaptureSaved_ =
            captureFile_.empty() || Screenshot::WritePng(lastCapture_, captureFile_);
        if (!lastCaptureSaved_)
            world_.log().Error("cannot write the screenshot " + captureFile_.string());
        else if (!captureFile_.empty())
            world_.log().Info("screenshot saved: " + captureFile_.string());
    }
    window_.Swap();
}

}  // namespace kestrow
