#pragma once
// Game controllers through SDL's game controller support: opens every pad
// that is plugged in (also later), and turns its buttons and sticks into the
// input service's pad events. The triggers act as the mouse buttons (right
// trigger the left button: use and fire; left trigger the right one: aim),
// pressed past half their travel. Client only.
#include <SDL_events.h>

#include <vector>

namespace kestrow {

class InputService;
class Logger;

class SdlGamepads {
  public:
    SdlGamepads(InputService& input, Logger& log);
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles the controller events among the window's events.
    void Handle(const SDL_Event& e);

  private:
    void Open(int deviceIndex);
    void Close(int instanceId);
    void Trigger(int axis, float value);

    InputService& input_;
    Logger& log_;
    bool started_ = false;
    std::vector<void*> pads_;  // SDL_GameController*
    bool triggerHeld_[2] = {false, false};
};

}  // namespace kestrow
