#pragma once
// One finger on the screen, as the input service reports it for a frame.
// Positions are in pixels from the top-left corner, like the mouse.
#include "platform/engine/MathUtil.h"

namespace kestrow {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;

    bool active() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

}  // namespace kestrow
