#pragma once
// One player's label of the movement debug overlay: where it goes on screen,
// how opaque it is at the viewer's distance and its lines of text. Computed
// by PlayerMovement, drawn by the client's overlay widget when the network
// manager's showDebugGUI is on in a development build.
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace kestrow {

struct MovementOverlay {
    bool visible = false;    // in front of the camera and on screen
    Vector2 position{0, 0};  // pixels from the top-left: the capsule's centre
    float opacity = 0;
    std::vector<std::string> lines;
};

}  // namespace kestrow
