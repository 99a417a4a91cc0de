#pragma once
// A named axis ("Horizontal", "Mouse X"): where its raw value comes from and
// how its smoothed value follows (a controller's stick may drive it too). Key axes ease towards
// their target like a stick would; mouse and wheel axes are never smoothed.
#include <string>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace kestrow {

enum class AxisSource { Keys, MouseX, MouseY, ScrollWheel };

struct InputAxis {
    std::string name;
    AxisSource source = AxisSource::Keys;
    std::vector<KeyCode> positive;
    std::vector<KeyCode> negative;
    float sensitivity = 3;  // units per second towards the target (keys), or scale (mouse)
    float gravity = 3;      // units per second back to 0 when no key is held
    bool snap = true;       // a reversed direction starts again from 0
    bool invert = false;    // the player's choice: up is down (the mouse's Y)
    // A controller's stick that drives it too: for key axes the stick's value
    // when it leans further than the keys; for mouse axes `padScale` units
    // per second at full lean, on top of the mouse.
    PadAxis padAxis = PadAxis::None;
    float padScale = 0;

    float raw = 0;
    float value = 0;
};

}  // namespace kestrow
