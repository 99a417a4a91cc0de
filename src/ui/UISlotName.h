#pragma once
// The text that stands for an item's icon in a slot (the panels have no item pictures
// yet): the name with its words apart, wrapped between them and, when it must, in a
// smaller font, so that a long name shows whole instead of cut. Client only; the
// measures need an ImGui frame.
#include <string>

#include <imgui.h>

namespace kestrow {

class UISlotName {
  public:
    // The smallest font, as a share of the current one, before a name is cut.
    static constexpr float kSmallestShare = 0.55f;

    // "HideTrousers" shows as "Hide Trousers", so that it can wrap.
    static std::string Shown(const std::string& image);
    // Whether `text` fits `box` (pixels) at `fontSize`, wrapped between its words and
    // no word broken inside.
    static bool Fits(const std::string& text, float fontSize, ImVec2 box);
    // The largest of the current font's size and 90% to 60% of it at which `text`
    // fits; the smallest share when none does (the slot's clip cuts the rest then).
    static float FontSize(const std::string& text, ImVec2 box);
    // Draws the image's shown text at `corner` within `box`, clipped to it.
    static void Draw(ImDrawList& draw, ImVec2 corner, ImVec2 box, const std::string& image,
                     ImU32 color);
};

}  // namespace kestrow
