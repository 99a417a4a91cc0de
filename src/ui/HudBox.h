#pragma once
// A box of the HUD over the world: at a fixed place (`pivot` says which of its points
// sits there), sized to what it holds, never taking the mouse, the keyboard's focus or
// a place in the saved window layout. Every hint, notice and bar over the world opens
// its box here, so they look and behave alike.
#include <imgui.h>

#include "ui/UISkin.h"

namespace kestrow {

// Opens the box; call ImGui::End() afterwards whatever it returns, as with ImGui::Begin.
// A negative `backgroundAlpha` keeps the skin's own.
inline bool BeginHudBox(const char* id, ImVec2 at, ImVec2 pivot, float backgroundAlpha = 0.45f) {
    ImGui::SetNextWindowPos(at, ImGuiCond_Always, pivot);
    if (backgroundAlpha >= 0) ImGui::SetNextWindowBgAlpha(backgroundAlpha);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                        ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
    return ImGui::Begin(id, nullptr, kFlags);
}

// The point `offset` pixels (at the skin's scale) below the middle of the screen: where
// the lines about what the crosshair is on stand, one under the other.
inline ImVec2 BelowCrosshair(float offset) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    return ImVec2(display.x * 0.5f, display.y * 0.5f + offset * UISkin::Scale());
}

}  // namespace kestrow
