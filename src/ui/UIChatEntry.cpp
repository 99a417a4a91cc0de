/*
 * Draws one chat line as two pieces of text in a single ImGui group and reads hover and click from
 * the group's rectangle. Draw compares the pointer's state with the last frame's and calls
 * OnPointerEnter or OnPointerExit on a change; the style they set shows from the next Draw on.
 */
#include "ui/UIChatEntry.h"

#include <imgui.h>

namespace kestrow {

namespace {

ImVec4 ColourOf(const std::string& textPrefab) {
    if (textPrefab == "ChatEntryWhisper") return {1.0f, 0.62f, 0.9f, 1};
    if (textPrefab == "ChatEntryInfo") return {1.0f, 0.86f, 0.4f, 1};
    return {0.95f, 0.95f, 0.95f, 1};
}

}  // namespace

void UIChatEntry::OnPointerEnter() {
    if (message.replyPrefix.empty()) return;
    defaultStyle = fontStyle;
    fontStyle = mouseOverStyle;
}

void UIChatEntry::OnPointerExit() {
    fontStyle = defaultStyle;
}

// The header is the game's own text and the only bold part; the body is drawn
// as it came, never parsed, so typed markup shows as the characters it is.
bool UIChatEntry::Draw(float wrapWidth) {
    const ImVec4 colour = ColourOf(message.textPrefab);
    const bool italic = fontStyle == FontStyle::Italic;
    const ImVec4 shown = italic ? ImVec4(0.6f, 0.85f, 1.0f, 1) : colour;
    ImGui::PushID(this);
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(wrapWidth > 0 ? ImGui::GetCursorPosX() + wrapWidth : 0.0f);
    const std::string header = message.Header();
    // Tints the header from the line's colour: the default 0.95 grey becomes 0.96, 0.76, 0.475.
    ImGui::PushStyleColor(ImGuiCol_Text,
                          ImVec4(shown.x * 0.8f + 0.2f, shown.y * 0.8f, shown.z * 0.5f, 1));
    ImGui::TextUnformatted(header.c_str());
    ImGui::PopStyleColor();
    ImGui::SameLine(0, 4);
    ImGui::PushStyleColor(ImGuiCol_Text, shown);
    const std::string body = message.Body();
    ImGui::TextUnformatted(body.c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    lastCenter = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    if (italic)
        ImGui::GetWindowDrawList()->AddLine({min.x, max.y}, {max.x, max.y},
                                            ImGui::GetColorU32(shown));
    const bool hovered = ImGui::IsItemHovered();
    // Only changes count: a second call during one stay would save the hover style as the default,
    // and the line would stay italic.
    if (hovered && !hovered_) OnPointerEnter();
    if (!hovered && hovered_) OnPointerExit();
    hovered_ = hovered;
    // Also true for a line without a reply prefix; UIChat::OnEntryClicked filters those out.
    const bool clicked = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    ImGui::PopID();
    return clicked;
}

}  // namespace kestrow
