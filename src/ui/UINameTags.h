#pragma once
// Other players' names over their heads: each player object the local client
// sees, except its own, gets its name (the character's) in a small dark box
// above the head, fading out towards `maxDistance` and hidden behind the
// camera. Drawn under every window, so menus stay readable.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Camera;

class UINameTags : public Component, public GuiPanel {
  public:
    struct Tag {
        bool visible = false;
        Vector2 position{0, 0};  // pixels from the top-left, the text's centre
        float opacity = 0;
    };

    // Template fields.
    float heightAboveFeet = 2.15f;  // metres
    float maxDistance = 35;

    // Where the tag of a player standing at `feet` goes on a screen of `screen` pixels.
    Tag Place(const Camera& viewer, const Vector3& feet, const Vector2& screen) const;
    void OnGUI() override;
};

}  // namespace kestrow
