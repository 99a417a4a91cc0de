/*
 * Reads the slot keys in Update and paints the hotbar in OnGUI, straight onto ImGui's foreground
 * draw list rather than in a window. The hotbar keeps no widgets: each frame reads slots, keys and
 * selection from the player's PlayerHotbar, and key presses go back to it through PressSlotKey.
 * The static helpers for tint and cooldown hold no state and serve the equipment panel too.
 */
#include "ui/UIHotbar.h"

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

namespace kestrow {

KESTROW_COMPONENT(UIHotbar) {
    type.Field("lowDurabilityThreshold", &UIHotbar::lowDurabilityThreshold);
}

std::string UIHotbar::HotkeyText(KeyCode key) {
    std::string name(KeyCodeName(key));
    const size_t at = name.find("Alpha");
    // Five is the length of "Alpha": "Alpha1" becomes "1", while a name without that part is kept
    // whole.
    if (at != std::string::npos) name.erase(at, 5);
    return name;
}

SlotTint UIHotbar::TintFor(const ItemSlot& slot, float lowThreshold) {
    // This has to come before the test for 0, or an item that has no durability at all could be
    // painted as broken.
    if (slot.item.data().maxDurability <= 0) return SlotTint::White;
    if (slot.item.durability == 0) return SlotTint::Broken;
    return slot.item.DurabilityPercent() < lowThreshold ? SlotTint::Low : SlotTint::White;
}

float UIHotbar::CooldownFill(const Player& player, const ItemSlot& slot) {
    const auto* usable = dynamic_cast<const UsableItem*>(&slot.item.data());
    // Items that cannot be used or have no cooldown stop here, which also keeps zero out of the
    // division. With 3 left of a cooldown of 12 the result is 0.25.
    if (!usable || usable->cooldown <= 0) return 0;
    return player.GetItemCooldown(usable->cooldownCategory()) / usable->cooldown;
}

void UIHotbar::Update() {
    Player* player = Player::localPlayer(world());
    InputService* in = world().service<InputService>();
    // Digits typed into a text field must not select or use a slot.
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
    // With the current sizes this is 52 by 26 pixels: 58 - 6 wide and 58 - 18 - 14 high.
    return {kSlotSize - 6, kSlotSize - kNameTop - 14};  // below the key, above the count
}

void UIHotbar::OnGUI() {
    const Player* player = Player::localPlayer(world());
    if (!player || !player->hotbar) return;
    const PlayerHotbar& hotbar = *player->hotbar;
    const float box = kSlotSize, gap = 6;
    const int count = hotbar.slots.size();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // There is one gap fewer than boxes: eight slots take 8 * 58 + 7 * 6 = 506 pixels, and half of
    // what remains of the screen goes on each side.
    const float width = count * box + (count - 1) * gap;
    ImVec2 corner{(display.x - width) / 2, display.y - box - 14};
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    for (int i = 0; i < count; ++i, corner.x += box + gap) {
        const ItemSlot& slot = hotbar.slots[i];
        const ImVec2 far{corner.x + box, corner.y + box};
        draw->AddRectFilled(corner, far, IM_COL32(20, 20, 20, 150), 4);
        if (slot.amount > 0) {
            UISlotName::Draw(*draw, {corner.x + 3, corner.y + kNameTop}, NameBox(),
                             slot.item.data().name(),
                             TintColor(TintFor(slot, lowDurabilityThreshold)));
            const float fill = CooldownFill(*player, slot);
            // The shade stands on the bottom edge and sinks as the cooldown runs out; a fill of
            // 0.5 covers the lower 29 pixels. It is drawn after the name, so it darkens that too,
            // but before the count.
            if (fill > 0)
                draw->AddRectFilled({corner.x, far.y - box * fill}, far, IM_COL32(0, 0, 0, 140), 4);
            if (slot.amount > 1)
                draw->AddText({far.x - 18, far.y - 16}, IM_COL32(255, 255, 255, 255),
                              std::to_string(slot.amount).c_str());
        }
        // The key list may be shorter than the slot list; slots past its end show no key.
        if (static_cast<size_t>(i) < hotbar.keys.size())
            draw->AddText({corner.x + 3, corner.y + 2}, IM_COL32(230, 230, 230, 255),
                          HotkeyText(hotbar.keys[static_cast<size_t>(i)]).c_str());
        const bool selected = i == hotbar.selection.get();
        // Drawn last so that the outline lies over the background and the cooldown shade.
        draw->AddRect(corner, far,
                      selected ? IM_COL32(255, 210, 60, 255) : IM_COL32(120, 120, 120, 200), 4, 0,
                      selected ? 3.0f : 1.0f);
    }
}

}  // namespace kestrow
