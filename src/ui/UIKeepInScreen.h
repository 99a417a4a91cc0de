#pragma once
// Keeps a floating widget (a window, a tooltip) on the screen: its corner is
// pulled back so that its rectangle fits. Client only.
#include "platform/engine/MathUtil.h"

namespace kestrow {

class UIKeepInScreen {
  public:
    // The lower-left corner for a rectangle of `size` whose lower-left corner is
    // `min`, in screen units counted from the lower-left. Each axis is held to
    // 0 .. screen - size with the lower bound tested first, so a rectangle larger
    // than the screen keeps its lower or left edge on it when that edge was off
    // it, and its upper or right edge otherwise.
    static Vector2 Clamp(const Vector2& min, const Vector2& size, const Vector2& screen);
    // Moves the window being built (between ImGui::Begin and End) back onto the
    // screen; ImGui counts from the top-left, hence the flip.
    static void CurrentWindow();
};

}  // namespace kestrow
