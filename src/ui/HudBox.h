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

// A place on the screen: `share` of the screen's size from its top left corner, then
// `offset` pixels of a 720-line screen further (at the skin's scale, so a box keeps its
// distance from the edge on a bigger screen as its text grows).
inline ImVec2 HudPoint(ImVec2 share, ImVec2 offset) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float scale = UISkin::Scale();
    return ImVec2(display.x * share.x + offset.x * scale, display.y * share.y + offset.y * scale);
}

// The point `offset` pixels (at the skin's scale) below the middle of the screen: where
// the lines about what the crosshair is on stand, one under the other.
inline ImVec2 BelowCrosshair(float offset) {
    return HudPoint(ImVec2(0.5f, 0.5f), ImVec2(0, offset));
}

}  // namespace kestrow
