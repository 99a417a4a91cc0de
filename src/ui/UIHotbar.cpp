#include "ui/UIHotbar.h"

#include <algorithm>

#include <imgui.h>

#include "items/UsableItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/PlayerReloading.h"
#include "ui/UISlotName.h"
#include "ui/UIUtils.h"

namespace kestrow {

KESTROW_COMPONENT(UIHotbar) {
    type.Field("lowDurabilityThreshold", &UIHotbar::lowDurabilityThreshold);
}

std::string UIHotbar::HotkeyText(KeyCode key) {
    std::string name(KeyCodeName(key));
    const size_t at = name.find("Alpha");
    if (at != std::string::npos) name.erase(at, 5);
    return name;
}

SlotTint UIHotbar::TintFor(const ItemSlot& slot, float lowThreshold) {
    if (slot.item.data().maxDurability <= 0) return SlotTint::White;
    if (slot.item.durability == 0) return SlotTint::Broken;
    return slot.item.DurabilityPercent() < lowThreshold ? SlotTint::Low : SlotTint::White;
}

float UIHotbar::CooldownFill(const Player& player, const ItemSlot& slot) {
    const auto* usable = dynamic_cast<const UsableItem*>(&slot.item.data());
    if (!usable || usable->cooldown <= 0) return 0;
    return player.GetItemCooldown(usable->cooldownCategory()) / usable->cooldown;
}

void UIHotbar::Update() {
    Player* player = Player::localPlayer(world());
    InputService* in = world().service<InputService>();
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
    return {kSlotSize - 6, kSlotSize - kNameTop - 14};  // below the key, above the count
}

void UIHotbar::Refresh(const Player& player) {
    const PlayerHotbar& hotbar = *player.hotbar;
    UIUtils::BalancePrefabs(slots, hotbar.slots.size(), [] { return UIHotbarSlot(); });
    for (int i = 0; i < hotbar.slots.size(); ++i) {
        UIHotbarSlot& widget = slots[static_cast<size_t>(i)];
        const ItemSlot& slot = hotbar.slots[i];
        widget.dragAndDropable.tag = "HotbarSlot";
        widget.dragAndDropable.index = i;
        widget.dragAndDropable.dragable = slot.amount > 0;
        widget.tooltipEnabled = slot.amount > 0;
        if (slot.amount <= 0) {
            widget.tooltip.DestroyToolTip();
            widget.dragAndDropable.image.clear();
            continue;
        }
        if (widget.tooltip.IsVisible()) widget.tooltip.text = slot.ToolTip();
        widget.dragAndDropable.image = slot.item.data().name();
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
    const float box = kSlotSize;
    ImGui::SetCursorScreenPos(corner);
    ImGui::PushID(i);
    widget.dragAndDropable.SlotButton(world(), "##hotbar", {box, box});
    widget.lastCenter = {corner.x + box / 2, corner.y + box / 2};
    if (widget.tooltipEnabled) widget.tooltip.Update(world());
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 far{corner.x + box, corner.y + box};
    draw->AddRectFilled(corner, far, IM_COL32(20, 20, 20, 150), 4);
    if (slot.amount > 0) {
        UISlotName::Draw(*draw, {corner.x + 3, corner.y + kNameTop}, NameBox(),
                         slot.item.data().name(), TintColor(TintFor(slot, lowDurabilityThreshold)));
        const float fill = CooldownFill(player, slot);
        if (fill > 0)
            draw->AddRectFilled({corner.x, far.y - box * fill}, far, IM_COL32(0, 0, 0, 140), 4);
        if (slot.amount > 1)
            draw->AddText({far.x - 18, far.y - 16}, IM_COL32(255, 255, 255, 255),
                          std::to_string(slot.amount).c_str());
    }
    if (static_cast<size_t>(i) < hotbar.keys.size())
        draw->AddText({corner.x + 3, corner.y + 2}, IM_COL32(230, 230, 230, 255),
                      HotkeyText(hotbar.keys[static_cast<size_t>(i)]).c_str());
    const bool selected = i == hotbar.selection.get();
    draw->AddRect(corner, far,
                  selected ? IM_COL32(255, 210, 60, 255) : IM_COL32(120, 120, 120, 200), 4, 0,
                  selected ? 3.0f : 1.0f);
}

void UIHotbar::OnGUI() {
    const Player* player = Player::localPlayer(world());
    if (!player || !player->hotbar) return;
    Refresh(*player);
    const float box = kSlotSize, gap = kGap, margin = 4;
    const int count = static_cast<int>(slots.size());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = count * box + std::max(count - 1, 0) * gap;
    const ImVec2 origin{(display.x - width) / 2, display.y - box - 14};
    ImGui::SetNextWindowPos({origin.x - margin, origin.y - margin}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({width + 2 * margin, box + 2 * margin}, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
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
    ImGui::End();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
}

}  // namespace kestrow
