#include "ui/UIInventorySlot.h"

#include <imgui.h>

#include "platform/engine/World.h"
#include "ui/UISlotName.h"

namespace kestrow {

namespace {

ImU32 SlotColor(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

ImVec2 UIInventorySlot::NameBox() {
    // Above the stack count's line, which takes the slot's lower right.
    return {kSize - 2 * kNamePadding, kSize - 2 * kNamePadding - ImGui::GetFontSize() + 4};
}

// The icon is its name drawn in the tint: the panels have no item pictures
// yet, and a tinted name still tells a broken tool from a sound one.
void UIInventorySlot::Draw(World& world) {
    ImGui::PushID(dragAndDropable.index);
    dragAndDropable.SlotButton(world, "##slot", {kSize, kSize});
    const bool rightClicked =
        ImGui::IsItemHovered() && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    lastCenter = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (!image.empty())
        UISlotName::Draw(*draw, {min.x + kNamePadding, min.y + kNamePadding}, NameBox(), image,
                         SlotColor(imageColor));
    if (cooldownFill > 0)
        draw->AddRectFilled(ImVec2(min.x, max.y - (max.y - min.y) * cooldownFill), max,
                            IM_COL32(0, 0, 0, 140));
    if (amountOverlay) {
        const ImVec2 text = ImGui::CalcTextSize(amountText.c_str());
        draw->AddText(ImVec2(max.x - text.x - 4, max.y - text.y - 2), IM_COL32_WHITE,
                      amountText.c_str());
    }
    if (tooltipEnabled) tooltip.Update(world);
    ImGui::PopID();
    if (rightClicked && onUse) onUse();
}

}  // namespace kestrow
