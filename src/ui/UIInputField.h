#pragma once
// A one-line text field as a screen keeps it between frames. A password field
// shows dots and is never written anywhere but to the handshake, which sends
// only its hash. Client only; Draw runs inside a UI frame.
#include <string>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class UIInputField {
  public:
    std::string text;
    std::string hint;  // shown greyed while the field is empty
    bool password = false;
    bool interactable = true;
    Vector2 lastCenter{-1, -1};  // where it was drawn last, in screen pixels

    // Draws the field with `label` beside it; true in a frame that changed the text.
    bool Draw(const char* label, float width = 0);
};

}  // namespace kestrow
