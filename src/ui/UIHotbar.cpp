/*
 * Handles the local player's hotbar: Update turns number keys into slot presses, and OnGUI draws
 * the row along the bottom of the screen. OnGUI calls Refresh first, which matches the widgets to
 * the hotbar's slots and fills in their drag and tooltip data, and then DrawSlot for each index.
 * TintFor and CooldownFill are shared with the equipment panel, so a change to them shows there
 * too.
 */
#include "ui/UIHotbar.h"

#include <algorithm>

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/PlayerReloading.h"
#include "player/kinds/UsableItem.h"
#include "ui/UIInventorySlot.h"
#include "ui/UIItemSlotView.h"
#include "ui/UISkin.h"
#include "ui/UISlotName.h"
#include "ui/UIUtils.h"

namespace kestrow {

KESTROW_COMPONENT(UIHotbar) {
    type.Field("lowDurabilityThreshold", &UIHotbar::lowDurabilityThreshold);
}

// Drops the "Alpha" from the names of the number row, so "Alpha1" reads "1"; other names stay
// whole.
std::string UIHotbar::HotkeyText(KeyCode key) {
    std::string name(KeyCodeName(key));
    const size_t at = name.find("Alpha");
    if (at != std::string::npos) name.erase(at, 5);
    return name;
}

// The order of the tests matters: an item without a maximum durability may well hold 0 and must
// not count as broken. With a threshold of 0.1, a share of 0.05 is Low and 0.1 itself is still
// White. The slot must not be empty, since its item's data is read.
SlotTint UIHotbar::TintFor(const ItemSlot& slot, float lowThreshold) {
    if (slot.item.data().maxDurability <= 0) return SlotTint::White;
    if (slot.item.durability == 0) return SlotTint::Broken;
    return slot.item.DurabilityPercent() < lowThreshold ? SlotTint::Low : SlotTint::White;
}

float UIHotbar::CooldownFill(const Player& player, const ItemSlot& slot) {
    const auto* usable = dynamic_cast<const UsableItem*>(&slot.item.data());
    // Items that cannot be used and those without a cooldown give 0, which also keeps 0 out of the
    // division. A cooldown value of 3 on an item with 12 gives 0.25.
    if (!usable || usable->cooldown <= 0) return 0;
    return player.GetItemCooldown(usable->cooldownCategory()) / usable->cooldown;
}

void UIHotbar::Update() {
    Player* player = Player::localPlayer(world());
    InputService* in = world().service<InputService>();
    // While a text input is active the keys belong to it, so a digit typed there does not press a
    // slot.
    if (!player || !player->hotbar || !in || in->AnyInputActive()) return;
    const auto& keys = player->hotbar->keys;
    for (size_t i = 0; i < keys.size(); ++i)
        if (in->GetKeyDown(keys[i])) player->hotbar->PressSlotKey(static_cast<int32_t>(i));
}

namespace {

ImU32 TintColor(SlotTint tint) {
    switch (tint) {
        case SlotTint::Broken:
            return IM_COL32(255, 0, 0, 255);
        case SlotTint::Low:
            return IM_COL32(255, 0, 255, 255);
        case SlotTint::White:
            break;
    }
    return IM_COL32(255, 255, 255, 255);
}

}  // namespace

ImVec2 UIHotbar::NameBox() {
    // In unscaled units, like kSlotSize itself; DrawSlot multiplies by the skin's scale when it
    // draws.
    return {kSlotSize - 6, kSlotSize - kNameTop - 14};  // below the key, above the count
}

void UIHotbar::Refresh(const Player& player) {
    const PlayerHotbar& hotbar = *player.hotbar;
    // Comes first, because the loop and DrawSlot index `slots` with the hotbar's own indices.
    UIUtils::BalancePrefabs(slots, hotbar.slots.size(), [] { return UIHotbarSlot(); });
    for (int i = 0; i < hotbar.slots.size(); ++i) {
        UIHotbarSlot& widget = slots[static_cast<size_t>(i)];
        const ItemSlot& slot = hotbar.slots[i];
        widget.dragAndDropable.tag = "HotbarSlot";
        widget.dragAndDropable.index = i;
        widget.dragAndDropable.dragable = slot.amount > 0;
        widget.tooltipEnabled = slot.amount > 0;
        if (slot.amount <= 0) {
            // An emptied slot must lose its tooltip and drag picture, since the widget lives on
            // from the frame when it held an item.
            widget.tooltip.DestroyToolTip();
            widget.dragAndDropable.image.clear();
            continue;
        }
        if (widget.tooltip.IsVisible()) widget.tooltip.text = slot.ToolTip();
        // An item without a picture passes its name instead.
        widget.dragAndDropable.image =
            slot.item.image().empty() ? slot.item.name() : slot.item.image();
        const ImVec4 tint =
            ImGui::ColorConvertU32ToFloat4(TintColor(TintFor(slot, lowDurabilityThreshold)));
        widget.dragAndDropable.color = {tint.x, tint.y, tint.z, tint.w};
    }
}

// The box is a real button under the drawing, so the drag framework sees it;
// the window around the row takes the gaps, so a release there is over a panel.
void UIHotbar::DrawSlot(const Player& player, int i, ImVec2 corner) {
    const PlayerHotbar& hotbar = *player.hotbar;
    UIHotbarSlot& widget = slots[static_cast<size_t>(i)];
    const ItemSlot& slot = hotbar.slots[i];
    const float scale = UISkin::Scale(), box = kSlotSize * scale;
    ImGui::SetCursorScreenPos(corner);
    // The buttons share the label "##hotbar", so the index is what keeps their ImGui ids apart.
    ImGui::PushID(i);
    widget.dragAndDropable.SlotButton(world(), "##hotbar", {box, box});
    // Renewed at each draw, since the row moves with the display size and the skin's scale.
    widget.lastCenter = {corner.x + box / 2, corner.y + box / 2};
    const ImVec2 far{corner.x + box, corner.y + box};
    const auto dragged = UIDragAndDropable::currentlyDragged(world());
    // Tag and index must both match: a slot of another panel can have the same index. The payload
    // test limits this to a drag ImGui itself has under way.
    const bool dragSource = dragged && ImGui::GetDragDropPayload() && slot.amount > 0 &&
                            dragged->tag == widget.dragAndDropable.tag && dragged->index == i;
    const std::string image = slot.amount > 0 ? widget.dragAndDropable.image : std::string();
    // Held in a local because DrawPicture gets a bare pointer into it, which must stay valid
    // through the call.
    const std::string amount = std::to_string(slot.amount);
    // An empty slot has no definition to ask about its durability.
    const ImVec4 tint =
        slot.amount > 0
            ? ImGui::ColorConvertU32ToFloat4(TintColor(TintFor(slot, lowDurabilityThreshold)))
            : ImVec4(1, 1, 1, 1);
    UIInventorySlot::DrawPicture(
        world(), corner, far,
        {image,
         {tint.x, tint.y, tint.z, tint.w},
         slot.amount > 0 ? CooldownFill(player, slot) : 0.0f,
         slot.amount > 0 ? UIItemSlotView::DurabilityShare(slot.item) : -1.0f,
         slot.amount > 1 ? amount.c_str() : nullptr},
        dragSource);
    widget.tooltip.image = image;
    if (widget.tooltipEnabled) widget.tooltip.Update(world());
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The key list may be shorter than the slot list; slots past its end get no key text.
    if (static_cast<size_t>(i) < hotbar.keys.size()) {
        const std::string key = HotkeyText(hotbar.keys[static_cast<size_t>(i)]);
        const ImVec2 at{corner.x + 4 * scale, corner.y + 2 * scale};
        // A dark copy one pixel down and right keeps the text readable over bright pictures.
        draw->AddText({at.x + 1, at.y + 1}, IM_COL32(0, 0, 0, 200), key.c_str());
        draw->AddText(at, IM_COL32(230, 224, 210, 255), key.c_str());
    }
    // Drawn after the picture so that the frame of the selected slot lies on top of it.
    if (i == hotbar.selection.get())
        draw->AddRect(corner, far, UISkin::kAccent, UISkin::kSlotRounding * scale, 0, 3.0f * scale);
}

void UIHotbar::OnGUI() {
    const Player* player = Player::localPlayer(world());
    if (!player || !player->hotbar) return;
    // Must precede the count below, which is taken from the widgets it balances.
    Refresh(*player);
    const float scale = UISkin::Scale();
    const float box = kSlotSize * scale, gap = kGap * scale, margin = 4 * scale;
    const int count = static_cast<int>(slots.size());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Three slots take three boxes and two gaps; the max keeps an empty row at 0 instead of minus
    // one gap.
    const float width = count * box + std::max(count - 1, 0) * gap;
    // Centred across the screen, with the row's lower edge 14 scaled pixels above the bottom.
    const ImVec2 origin{(display.x - width) / 2, display.y - box - 14 * scale};
    // The window reaches `margin` beyond the row on all sides. Position and size are set every
    // frame, so the row follows a resized display.
    ImGui::SetNextWindowPos({origin.x - margin, origin.y - margin}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({width + 2 * margin, box + 2 * margin}, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    // Invisible at rest and only faintly lit when hovered or pressed, so the button does not hide
    // the slot's picture.
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(255, 255, 255, 30));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(255, 255, 255, 50));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##hotbar", nullptr, flags)) {
        for (int i = 0; i < count; ++i)
            DrawSlot(*player, i, {origin.x + i * (box + gap), origin.y});
    }
    // ImGui needs End even when Begin returned false.
    ImGui::End();
    // The counts must equal the pushes above, three colours and two style variables, or the styles
    // leak into windows drawn later.
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
}

}  // namespace kestrow
