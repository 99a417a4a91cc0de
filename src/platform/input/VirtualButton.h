#pragma once
// A named button ("Jump", "inventory") that the game queries instead of keys:
// on a desktop it is its keys (or a game controller's buttons), on a touch screen a rectangle that
// a finger presses. The rectangle is in fractions of the screen from the top-left, so one layout
// fits every resolution; the UI draws it once a touch was seen.
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace kestrow {

struct VirtualButton {
    std::string name;
    std::vector<KeyCode> keys;
    std::vector<PadButton> padButtons;  // of a game controller
    Vector2 areaMin{0, 0};              // fractions of the screen size
    Vector2 areaMax{0, 0};
    std::string label;  // shown on the touch button

    // Touch state, kept by the input service.
    int fingerId = -1;  // the finger holding it, -1 for none
    bool touchDown = false;
    bool touchUp = false;
};

}  // namespace kestrow
