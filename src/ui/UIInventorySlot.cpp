/*
 * Submits an invisible button as the slot's hit area, then paints the slot over that rectangle.
 * ImGui's item queries refer to the last item submitted, so hover, clicks and the rectangle are
 * read right after the button, before the tooltip can submit anything else. DrawPicture is static
 * and takes its rectangle and contents as arguments, so it can paint a box that is no
 * UIInventorySlot.
 */
#include "ui/UIInventorySlot.h"

#include <imgui.h>

#include "platform/engine/World.h"
#include "ui/ItemIcons.h"
#include "ui/UISkin.h"
#include "ui/UISlotName.h"

namespace kestrow {

namespace {

ImU32 SlotColor(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

ImVec2 UIInventorySlot::NameBox() {
    // Above the stack count's line, which takes the slot's lower right.
    const float side = Side(), padding = kNamePadding * UISkin::Scale();
    // At scale 1 with a 13-pixel font the side is 56 and the padding 4, giving a box 48 wide and
    // 48 - 13 + 4 = 39 high.
    return {side - 2 * padding, side - 2 * padding - ImGui::GetFontSize() + 4};
}

float UIInventorySlot::Side() {
    return kSize * UISkin::Scale();
}

void UIInventorySlot::DrawPicture(const World& world, ImVec2 min, ImVec2 max,
                                  const Picture& picture, bool dragSource) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Reads the state of the last ImGui item, so the caller must have just submitted the slot's
    // button. The draw list calls below submit no items.
    const UISkin::SlotState state = UISkin::StateOfLastItem(dragSource);
    UISkin::SlotBackground(*draw, min, max, state);
    if (!picture.image.empty()) {
        const float inset = (max.x - min.x) * 0.06f;
        // A label skips the icon lookup altogether and so takes the same path as an icon that
        // could not be drawn.
        const bool drawn =
            !picture.label &&
            ItemIcons::Draw(world, *draw, {min.x + inset, min.y + inset},
                            {max.x - inset, max.y - inset}, picture.image, picture.tint);
        // Without icons (no GPU, a failed bake) the name stands for the picture.
        if (!drawn) {
            const float padding = kNamePadding * UISkin::Scale();
            const ImVec2 box{max.x - min.x - 2 * padding,
                             max.y - min.y - 2 * padding - ImGui::GetFontSize() + 4};
            UISlotName::Draw(*draw, {min.x + padding, min.y + padding}, box, picture.image,
                             SlotColor(picture.tint));
        }
    }
    // The sweep covers the slot from the bottom up: 0.25 of a 56-pixel slot darkens the lowest 14
    // pixels. The bar, the count and the border come later so that it does not dim them.
    if (picture.cooldownFill > 0)
        draw->AddRectFilled(ImVec2(min.x, max.y - (max.y - min.y) * picture.cooldownFill), max,
                            IM_COL32(0, 0, 0, 140), UISkin::kSlotRounding * UISkin::Scale());
    if (picture.durability >= 0) UISkin::DurabilityBar(*draw, min, max, picture.durability);
    if (picture.amount) UISkin::Amount(*draw, min, max, picture.amount);
    UISkin::SlotBorder(*draw, min, max, state);
}

void UIInventorySlot::Draw(World& world) {
    // All slots use the label "##slot", so the index is what keeps their ImGui IDs apart.
    ImGui::PushID(dragAndDropable.index);
    const float side = Side();
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0, 0, 0, 0));
    dragAndDropable.SlotButton(world, "##slot", {side, side});
    ImGui::PopStyleColor(3);
    const bool rightClicked =
        ImGui::IsItemHovered() && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    lastCenter = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    const auto dragged = UIDragAndDropable::currentlyDragged(world);
    // The index alone is not enough, since slots with another tag can share it. ImGui's own
    // payload must exist too, so the mark lasts only while a drag is under way.
    const bool dragSource = dragged && ImGui::GetDragDropPayload() &&
                            dragged->tag == dragAndDropable.tag &&
                            dragged->index == dragAndDropable.index && !image.empty();
    DrawPicture(world, min, max,
                {image, imageColor, cooldownFill, image.empty() ? -1.0f : durability,
                 amountOverlay ? amountText.c_str() : nullptr, label},
                dragSource);
    // A label is text rather than an icon name, so the tooltip is given no image for it.
    tooltip.image = label ? "" : image;
    if (tooltipEnabled) tooltip.Update(world);
    ImGui::PopID();
    // The callback runs last, once the ID stack is balanced and this frame's drawing no longer
    // needs the widget's fields.
    if (rightClicked && onUse) onUse();
}

}  // namespace kestrow
