/*
 * Draws a frame time readout and a label for each PlayerMovement in the world over the screen, for
 * development. Update keeps the average running even while the overlay is hidden, so the figure
 * has settled when it appears; OnGUI draws only while active() holds.
 */
#include "ui/UIMovementDebugOverlay.h"

#include <cstdio>

#include <imgui.h>

#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"

namespace kestrow {

KESTROW_COMPONENT(UIMovementDebugOverlay) {}

bool UIMovementDebugOverlay::DevelopmentBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

// OnGUI relies on the camera test here: it dereferences Camera::Main without a check of its own.
bool UIMovementDebugOverlay::active() const {
    const NetworkManagerKestrow* manager = NetworkManagerKestrow::Of(world());
    return DevelopmentBuild() && manager && manager->showDebugGUI && Camera::Main(world());
}

// An average over about 30 frames: steady enough to read, quick to follow a change.
void UIMovementDebugOverlay::Update() {
    const float dt = world().deltaTime();
    // Zero means no frame yet, so the first one seeds the average. After that, an average of 16 ms
    // and a frame of 46 ms give 16 + 30 / 30 = 17 ms.
    frameTime_ = frameTime_ == 0 ? dt : frameTime_ + (dt - frameTime_) / 30;
}

std::string UIMovementDebugOverlay::FrameTimeText() const {
    char text[64];
    // Avoids a division by zero before the first measured frame.
    const float fps = frameTime_ > 0 ? 1 / frameTime_ : 0;
    std::snprintf(text, sizeof(text), "frame %.1f ms (%.0f fps)", frameTime_ * 1000, fps);
    return text;
}

void UIMovementDebugOverlay::OnGUI() {
    if (!active()) return;
    const Camera& viewer = *Camera::Main(world());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const std::string frame = FrameTimeText();
    const ImVec2 frameSize = ImGui::CalcTextSize(frame.c_str());
    // The text starts at (8, 6), which leaves a margin of 4 pixels at the sides and 2 above and
    // below.
    draw->AddRectFilled({4, 4}, {12 + frameSize.x, 8 + frameSize.y}, IM_COL32(0, 0, 0, 140));
    draw->AddText({8, 6}, IM_COL32(255, 255, 255, 255), frame.c_str());
    for (PlayerMovement* movement : world().FindObjectsOfType<PlayerMovement>()) {
        MovementOverlay label = movement->DebugOverlay(viewer, {display.x, display.y});
        if (!label.visible || label.opacity <= 0) continue;
        std::string text;
        for (const std::string& line : label.lines)
            text += (text.empty() ? "" : "\n") + line;
        const ImVec2 size = ImGui::CalcTextSize(text.c_str());
        // Centres the whole text block on the label's position.
        const ImVec2 corner{label.position.x - size.x / 2, label.position.y - size.y / 2};
        const auto alpha = static_cast<int>(label.opacity * 255);
        draw->AddRectFilled({corner.x - 4, corner.y - 2},
                            {corner.x + size.x + 4, corner.y + size.y + 2},
                            IM_COL32(0, 0, 0, alpha));
        // The text fades later than its backdrop: opacity 0.25 gives alpha 63 and text 189, and
        // from alpha 85 up the text is fully opaque.
        draw->AddText(corner, IM_COL32(255, 255, 255, std::min(255, alpha * 3)), text.c_str());
    }
}

}  // namespace kestrow
