/*
 * Draws an item's name inside a slot. Shown splits the name into words, FontSize tries smaller
 * sizes until Fits accepts one, and Draw wraps and clips the result.
 */
#include "ui/UISlotName.h"

#include <cctype>
#include <cfloat>

namespace kestrow {

std::string UISlotName::Shown(const std::string& image) {
    std::string shown;
    for (size_t i = 0; i < image.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(image[i]);
        const unsigned char before = i > 0 ? static_cast<unsigned char>(image[i - 1]) : ' ';
        // Only a lower-case letter followed by an upper-case one gets a space: "OldAKRifle"
        // becomes "Old AKRifle".
        if (std::isupper(c) && std::islower(before)) shown += ' ';
        shown += image[i];
    }
    return shown;
}

bool UISlotName::Fits(const std::string& text, float fontSize, ImVec2 box) {
    const ImFont* font = ImGui::GetFont();
    // ImGui breaks a word wider than the line inside it, so each word is measured alone
    // first: a name cut in the middle of a word does not fit.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (font->CalcTextSizeA(fontSize, FLT_MAX, 0, text.c_str() + start, text.c_str() + end).x >
            box.x)
            return false;
        start = end + 1;
    }
    // Each word fits the width by now, so only the height of the wrapped text is left to check.
    return font->CalcTextSizeA(fontSize, FLT_MAX, box.x, text.c_str()).y <= box.y;
}

float UISlotName::FontSize(const std::string& text, ImVec2 box) {
    const float full = ImGui::GetFontSize();
    for (float share : {1.0f, 0.9f, 0.8f, 0.7f, 0.6f})
        if (Fits(text, full * share, box)) return full * share;
    // Returned without a test: a 20 pixel font tries 20, 18, 16, 14 and 12, then settles for 11.
    return full * kSmallestShare;
}

void UISlotName::Draw(ImDrawList& draw, ImVec2 corner, ImVec2 box, const std::string& image,
                      ImU32 color) {
    const std::string shown = Shown(image);
    // The true intersects this with the current clip rectangle, so a half-hidden slot stays cut.
    draw.PushClipRect(corner, {corner.x + box.x, corner.y + box.y}, true);
    draw.AddText(ImGui::GetFont(), FontSize(shown, box), corner, color, shown.c_str(), nullptr,
                 box.x);
    draw.PopClipRect();
}

}  // namespace kestrow
