// The text of the movement debug overlay: what the controller thinks of the
// ground, and for replayed players the state of their jitter buffer.
#include <cstdio>
#include <string>

#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"

namespace kestrow {

namespace {

std::string Flag(bool value) {
    return value ? "True" : "False";
}

// One decimal per component. Very large floats can print longer than 96 characters in total;
// snprintf then cuts the text short and still terminates it.
std::string Text(const Vector3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return buffer;
}

std::string Text(SlidingState sliding) {
    switch (sliding) {
        case SlidingState::None:
            return "None";
        case SlidingState::Starting:
            return "Starting";
        case SlidingState::Sliding:
            return "Sliding";
        case SlidingState::Stopping:
            return "Stopping";
    }
    return "?";
}

}  // namespace

MovementOverlay PlayerMovement::DebugOverlay(const Camera& viewer,
                                             const Vector2& screenSize) const {
    MovementOverlay label;
    // Without a controller the label keeps its default values. The lines below rely on this
    // return, as they call the controller without testing it again.
    if (!controller) return label;
    const Vector3 centre = controllerCollider->bounds().center();
    const Vector3 screen = viewer.WorldToScreenPoint(centre, screenSize);
    label.position = {screen.x, screen.y};
    // Depth is tested too, because a point behind the camera can still project inside the screen
    // rectangle. The borders themselves count as visible.
    label.visible = screen.z > 0 && screen.x >= 0 && screen.x <= screenSize.x && screen.y >= 0 &&
                    screen.y <= screenSize.y;
    label.opacity =
        debugVisibilityCurve.Evaluate(math::Distance(viewer.transform().position(), centre));
    label.lines = {"grounded=" + Flag(controller->isGrounded()),
                   "groundedT=" + Flag(isGroundedWithinTolerance()), "lastFall=" + Text(lastFall),
                   "sliding=" + Text(controller->slidingState())};
    // Queue figures are added only for copies, since the local player's own moves are not queued
    // for replay. A copy without health shows "health=0/0".
    if (!isLocalPlayer()) {
        label.lines.push_back("health=" + std::to_string(healthCurrent()) + "/" +
                              std::to_string(healthMax()));
        label.lines.push_back("pending=" + std::to_string(pendingMoves.size()));
        label.lines.push_back("route=" + std::to_string(route));
        label.lines.push_back("combined=" + std::to_string(combinedMoves));
    }
    // Only the server counts these: RubberbandCheck returns early elsewhere.
    if (isServer()) label.lines.push_back("rubbered=" + std::to_string(rubbered));
    return label;
}

}  // namespace kestrow
