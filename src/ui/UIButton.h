#pragma once
// A button as a screen keeps it between frames: its caption, whether it is
// shown, whether it may be pressed, and what a press does. Screens set
// `interactable` and replace the listener from the state they show every
// frame (SetListener), and draw it inside their window. A disabled button is
// drawn greyed and ignores the pointer, so the rule that disables it is the
// rule that stops the click. Client only; Draw runs inside a UI frame.
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class UIButton {
  public:
    std::string label;
    bool interactable = true;
    bool active = true;  // shown at all
    Event<> onClick;
    // Where it was drawn last, in screen pixels: what a test or a script points at.
    Vector2 lastCenter{-1, -1};

    // Draws it when active and runs onClick when clicked; true on that frame.
    // A zero size fits the caption; a negative width fills the window's width.
    bool Draw(const Vector2& size = {0, 0});
    // A press that did not come from the pointer (scripted starts): does what a
    // click would, and nothing when the button is hidden or disabled.
    bool Click();
};

}  // namespace kestrow
