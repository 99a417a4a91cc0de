/*
 * Pulls the current ImGui window back onto the screen by flipping its position to a lower-left
 * corner, clamping that and flipping back.
 */
#include "ui/UIKeepInScreen.h"

#include <imgui.h>

namespace kestrow {

namespace {

// high is negative for a rectangle larger than the screen: size 1000 on 800 gives -200, so -50
// becomes 0 but 10 becomes -200.
float ClampLowerFirst(float value, float low, float high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

}  // namespace

Vector2 UIKeepInScreen::Clamp(const Vector2& min, const Vector2& size, const Vector2& screen) {
    return {ClampLowerFirst(min.x, 0, screen.x - size.x),
            ClampLowerFirst(min.y, 0, screen.y - size.y)};
}

void UIKeepInScreen::CurrentWindow() {
    ImVec2 pos = ImGui::GetWindowPos();
    ImVec2 size = ImGui::GetWindowSize();
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    Vector2 lowerLeft{pos.x, screen.y - (pos.y + size.y)};
    Vector2 kept = Clamp(lowerLeft, {size.x, size.y}, {screen.x, screen.y});
    ImVec2 top(kept.x, screen.y - size.y - kept.y);
    if (top.x != pos.x || top.y != pos.y) ImGui::SetWindowPos(top);
}

}  // namespace kestrow
