#pragma once
// The window's part of a client world's frame: at the start of every frame it
// hands SDL's events to the input service (and notices a closed window or a
// new size); at the end of the Render phase, after the scene and the widgets,
// it saves a requested screenshot and shows the picture. It also puts the
// window in the mode and size the machine's display settings ask for. Add it after the
// renderer and the UI service so that it presents what they drew.
#include <filesystem>

#include <glm/vec2.hpp>

#include "platform/engine/WorldService.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/client/Screenshot.h"
#include "platform/render/client/SdlGamepads.h"

namespace kestrow {

class InputService;
class Window;
class World;

class WindowService : public WorldService {
  public:
    WindowService(World& world, Window& window, InputService& input);
    ~WindowService() override;

    void Render() override;
    void Shutdown() override;

    // The user closed the window (or someone asked): the app's loop should end.
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    // Saves the next finished frame as a PNG (and keeps it in lastCapture).
    void CaptureNextFrame(std::filesystem::path file);
    bool capturePending() const { return capturePending_; }
    const Image& lastCapture() const { return lastCapture_; }
    bool lastCaptureSaved() const { return lastCaptureSaved_; }
    Window& window() { return window_; }

  private:
    void PumpEvents();
    // Follows a change of the machine's window mode or size.
    void ApplyDisplaySettings();

    World& world_;
    Window& window_;
    InputService& input_;
    bool quitRequested_ = false;
    bool cursorLocked_ = false;
    SdlGamepads gamepads_;
    uint32_t appliedRevision_ = 0;
    WindowMode appliedMode_ = WindowMode::Windowed;
    glm::ivec2 appliedSize_{0, 0};
    bool capturePending_ = false;
    bool lastCaptureSaved_ = false;
    std::filesystem::path captureFile_;
    Image lastCapture_;
};

}  // namespace kestrow
