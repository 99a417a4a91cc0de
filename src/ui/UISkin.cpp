/*
 * Sets ImGui's global style and draws the parts of an item slot straight into a draw list. Apply
 * writes plain unscaled numbers and the colour table, while the slot functions work in final
 * pixels and multiply their own measures by Scale(). A slot is built up in order: background,
 * icon, then border, with the state from StateOfLastItem choosing the tint and the outline.
 * Nothing is kept between calls, so each function depends only on its arguments, the current scale
 * and ImGui's current frame.
 */
#include "ui/UISkin.h"

#include <algorithm>

#include "platform/ui/UiService.h"

namespace kestrow {

namespace {

// Channels are given as 0 to 255 but alpha as 0 to 1, so 0.93f means 93% opaque while a red of 1
// would be nearly black.
ImVec4 Rgb(int r, int g, int b, float a = 1) {
    return ImVec4(static_cast<float>(r) / 255, static_cast<float>(g) / 255,
                  static_cast<float>(b) / 255, a);
}

// `c` must be the style's whole colour array, since the ImGuiCol_ values index it directly. An
// entry not assigned here keeps the colour the style already had.
void Colours(ImVec4* c) {
    c[ImGuiCol_Text] = Rgb(238, 232, 220);
    c[ImGuiCol_TextDisabled] = Rgb(140, 132, 118);
    c[ImGuiCol_WindowBg] = Rgb(26, 24, 22, 0.93f);
    c[ImGuiCol_ChildBg] = Rgb(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = Rgb(32, 29, 26, 0.97f);
    c[ImGuiCol_Border] = Rgb(110, 92, 64, 0.8f);
    c[ImGuiCol_FrameBg] = Rgb(48, 43, 37);
    c[ImGuiCol_FrameBgHovered] = Rgb(70, 60, 46);
    c[ImGuiCol_FrameBgActive] = Rgb(88, 72, 50);
    c[ImGuiCol_TitleBg] = Rgb(66, 50, 32);
    c[ImGuiCol_TitleBgActive] = Rgb(84, 62, 36);
    c[ImGuiCol_TitleBgCollapsed] = Rgb(66, 50, 32, 0.7f);
    c[ImGuiCol_MenuBarBg] = Rgb(40, 36, 32);
    c[ImGuiCol_ScrollbarBg] = Rgb(20, 18, 16, 0.6f);
    c[ImGuiCol_ScrollbarGrab] = Rgb(96, 84, 66);
    c[ImGuiCol_ScrollbarGrabHovered] = Rgb(130, 110, 80);
    c[ImGuiCol_ScrollbarGrabActive] = Rgb(226, 168, 74);
    c[ImGuiCol_CheckMark] = Rgb(226, 168, 74);
    c[ImGuiCol_SliderGrab] = Rgb(200, 148, 66);
    c[ImGuiCol_SliderGrabActive] = Rgb(236, 182, 92);
    c[ImGuiCol_Button] = Rgb(92, 70, 42);
    c[ImGuiCol_ButtonHovered] = Rgb(128, 96, 54);
    c[ImGuiCol_ButtonActive] = Rgb(160, 118, 60);
    c[ImGuiCol_Header] = Rgb(92, 70, 42, 0.8f);
    c[ImGuiCol_HeaderHovered] = Rgb(128, 96, 54, 0.9f);
    c[ImGuiCol_HeaderActive] = Rgb(160, 118, 60);
    c[ImGuiCol_Separator] = Rgb(110, 92, 64, 0.6f);
    c[ImGuiCol_ResizeGrip] = Rgb(226, 168, 74, 0.25f);
    c[ImGuiCol_ResizeGripHovered] = Rgb(226, 168, 74, 0.6f);
    c[ImGuiCol_ResizeGripActive] = Rgb(226, 168, 74, 0.9f);
    c[ImGuiCol_Tab] = Rgb(66, 50, 32);
    c[ImGuiCol_TabHovered] = Rgb(128, 96, 54);
    c[ImGuiCol_TabActive] = Rgb(92, 70, 42);
    c[ImGuiCol_PlotHistogram] = Rgb(236, 184, 52);
    c[ImGuiCol_TextSelectedBg] = Rgb(226, 168, 74, 0.35f);
    c[ImGuiCol_DragDropTarget] = Rgb(246, 196, 96);
    c[ImGuiCol_NavHighlight] = Rgb(226, 168, 74);
    c[ImGuiCol_ModalWindowDimBg] = Rgb(10, 8, 6, 0.55f);
}

// Blends each channel in a straight line, alpha included: t = 0 gives `a`, t = 1 gives `b`. With
// kSlotFill, kAccent and 0.28, red goes from 30 towards 236 and ends near 88, and alpha from 215
// to about 226. t is not clamped here, so callers keep it within 0 to 1.
ImU32 Mix(ImU32 a, ImU32 b, float t) {
    const ImVec4 x = ImGui::ColorConvertU32ToFloat4(a), y = ImGui::ColorConvertU32ToFloat4(b);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t,
                                                 x.z + (y.z - x.z) * t, x.w + (y.w - x.w) * t));
}

}  // namespace

// Every value is assigned outright rather than multiplied, so applying the skin again gives the
// same style instead of growing it.
void UISkin::Apply(ImGuiStyle& style) {
    // ImGui's own spacing: the panels' places were laid out with it.
    style.WindowPadding = ImVec2(8, 8);
    style.FramePadding = ImVec2(5, 3);
    style.ItemSpacing = ImVec2(8, 4);
    style.ItemInnerSpacing = ImVec2(4, 4);
    style.WindowRounding = 8;
    style.ChildRounding = 6;
    style.FrameRounding = 5;
    style.PopupRounding = 6;
    style.GrabRounding = 4;
    style.ScrollbarRounding = 6;
    style.TabRounding = 5;
    style.WindowBorderSize = 1;
    style.FrameBorderSize = 0;
    style.PopupBorderSize = 1;
    style.WindowTitleAlign = ImVec2(0.5f, 0.5f);
    Colours(style.Colors);
}

void UISkin::Install(UiService& ui) {
    ui.SetTheme(&UISkin::Apply);
}

float UISkin::Scale() {
    return UiService::CurrentScale();
}

// Reads ImGui's last submitted item, so it must be called right after the slot's widget and before
// any other item. The drag source is tested first: a slot being dragged stays Dragged even while
// the pointer is still over it.
UISkin::SlotState UISkin::StateOfLastItem(bool dragSource) {
    if (dragSource) return SlotState::Dragged;
    // During a drag the source slot is ImGui's active item, which normally blocks hovering
    // elsewhere. Without this flag a slot under the dragged item would report Normal and never
    // DropTarget.
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        return SlotState::Normal;
    // A payload exists only while a drag is running. Its type isn't checked, so a drag of another
    // kind also gives DropTarget.
    return ImGui::GetDragDropPayload() ? SlotState::DropTarget : SlotState::Hovered;
}

// Dragged keeps the plain fill here, because its dimming has to cover the icon too and is
// therefore left to SlotBorder.
void UISkin::SlotBackground(ImDrawList& draw, ImVec2 min, ImVec2 max, SlotState state) {
    const float r = kSlotRounding * Scale();
    ImU32 fill = kSlotFill;
    if (state == SlotState::Hovered) fill = Mix(kSlotFill, IM_COL32(90, 76, 56, 230), 0.6f);
    if (state == SlotState::DropTarget) fill = Mix(kSlotFill, kAccent, 0.28f);
    draw.AddRectFilled(min, max, fill, r);
    // A faint light along the top edge gives the slot some depth.
    draw.AddRectFilled(min, ImVec2(max.x, min.y + (max.y - min.y) * 0.45f),
                       IM_COL32(255, 240, 210, 10), r, ImDrawFlags_RoundCornersTop);
}

// Call it after the icon is drawn, since the Dragged case lays a translucent fill over the whole
// slot. Line widths grow with the scale: the drop target's 2.5 becomes 3.75 at scale 1.5.
void UISkin::SlotBorder(ImDrawList& draw, ImVec2 min, ImVec2 max, SlotState state) {
    const float r = kSlotRounding * Scale(), s = Scale();
    switch (state) {
        case SlotState::Normal:
            draw.AddRect(min, max, kSlotBorder, r, 0, 1.0f * s);
            break;
        case SlotState::Hovered:
            draw.AddRect(min, max, Mix(kSlotBorder, kAccent, 0.6f), r, 0, 1.5f * s);
            break;
        case SlotState::DropTarget:
            draw.AddRect(min, max, kAccent, r, 0, 2.5f * s);
            break;
        case SlotState::Dragged:
            // The item is on its way: the slot it left is dimmed under a dashed look.
            draw.AddRectFilled(min, max, IM_COL32(0, 0, 0, 120), r);
            draw.AddRect(min, max, IM_COL32(160, 150, 130, 160), r, 0, 1.0f * s);
            break;
    }
}

void UISkin::DurabilityBar(ImDrawList& draw, ImVec2 min, ImVec2 max, float fraction) {
    const float s = Scale();
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    // At scale 1, a slot from (0, 0) to (48, 48) gets a bar from (4, 42) to (44, 45). A fraction
    // of 0.25 then fills it up to x = 14, in a colour a quarter of the way from red to green.
    const ImVec2 a(min.x + 4 * s, max.y - 6 * s), b(max.x - 4 * s, max.y - 3 * s);
    draw.AddRectFilled(a, b, IM_COL32(0, 0, 0, 170), 1.5f * s);
    const ImU32 colour = Mix(IM_COL32(220, 50, 40, 255), IM_COL32(90, 200, 80, 255), t);
    if (t > 0) draw.AddRectFilled(a, ImVec2(a.x + (b.x - a.x) * t, b.y), colour, 1.5f * s);
}

void UISkin::Amount(ImDrawList& draw, ImVec2 min, ImVec2 max, const char* text) {
    const float s = Scale();
    const ImVec2 size = ImGui::CalcTextSize(text);
    // Placed back from the lower right corner by the measured size, so longer counts grow to the
    // left. The measure uses ImGui's current font, which must be the one the text is drawn in.
    const ImVec2 at(max.x - size.x - 4 * s, max.y - size.y - 5 * s);
    draw.AddText(ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 220), text);
    draw.AddText(at, kText, text);
}

}  // namespace kestrow
