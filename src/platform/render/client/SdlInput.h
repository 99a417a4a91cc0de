#pragma once
// Turns SDL's keyboard, mouse, wheel, touch and text events into the input
// service's events. Client only; the rest of the game sees only KeyCode.
#include <SDL_events.h>

#include "platform/input/KeyCode.h"

namespace kestrow {

class InputService;

class SdlInput {
  public:
    // Queues the event on the input service; other events are ignored.
    static void Translate(const SDL_Event& event, InputService& input);
    // By the key's place on the keyboard, so WASD stays WASD on every layout.
    static KeyCode FromScancode(SDL_Scancode scancode);
};

}  // namespace kestrow
