#pragma once
// The game's one look for every window: warm dark panels with rounded
// corners, amber accents, a regular font for text and a bold, larger one for
// headings (a tooltip's item name, a placeholder's initials), and the frame every item slot is
// drawn in, which shows whether the pointer is on it, it is being dragged, or a dragged item would
// land on it. Sizes are those of a 720-line screen; UiService scales them with the window. Client
// only (ImGui).
#include <imgui.h>

namespace kestrow {

class UiService;

class UISkin {
  public:
    enum class SlotState { Normal, Hovered, Dragged, DropTarget };

    // Colours of the skin that panels use beside ImGui's own.
    static constexpr ImU32 kAccent = IM_COL32(236, 184, 72, 255);
    static constexpr ImU32 kSlotFill = IM_COL32(30, 28, 26, 215);
    static constexpr ImU32 kSlotBorder = IM_COL32(96, 86, 70, 255);
    static constexpr ImU32 kText = IM_COL32(238, 232, 220, 255);
    static constexpr float kSlotRounding = 5;

    static void Apply(ImGuiStyle& style);
    // Makes the skin the UI service's theme.
    static void Install(UiService& ui);
    // The UI's scale in the frame that runs now (1 on a 720-line screen).
    static float Scale();

    // The state of the slot item just drawn, as ImGui sees it.
    static SlotState StateOfLastItem(bool dragSource);
    // Background under the icon and the border over it.
    static void SlotBackground(ImDrawList& draw, ImVec2 min, ImVec2 max, SlotState state);
    static void SlotBorder(ImDrawList& draw, ImVec2 min, ImVec2 max, SlotState state);
    // A bar along the slot's foot: `fraction` of the item's durability left, in
    // its tint (green to red when the tint is white).
    static void DurabilityBar(ImDrawList& draw, ImVec2 min, ImVec2 max, float fraction);
    // The stack count at the lower right, with a shadow so it reads on any icon.
    static void Amount(ImDrawList& draw, ImVec2 min, ImVec2 max, const char* text);
};

}  // namespace kestrow
