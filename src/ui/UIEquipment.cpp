/*
 * Copies the local player's worn items into slot widgets and draws them in a window. Update opens
 * and closes the panel and, while it shows, has Refresh bring `slots` in line with the player's
 * equipment; OnGUI then draws what Refresh left there. Refresh dereferences the player's equipment
 * unchecked, so it relies on the test Update makes first.
 */
#include "ui/UIEquipment.h"

#include <imgui.h>

#include "core/Utils.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "ui/UIHotbar.h"
#include "ui/UIItemSlotView.h"
#include "ui/UIUtils.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UIEquipment) {
    type.Ref("panel", &UIEquipment::panel);
    type.Field("lowDurabilityThreshold", &UIEquipment::lowDurabilityThreshold);
}

// Refresh asks only for a non-empty category, so "?" marks a category that yields no noun, while a
// slot with no category shows no text.
std::string UIEquipment::CategoryText(const std::string& requiredCategory) {
    const std::string noun = Utils::ParseLastNoun(requiredCategory);
    return noun.empty() ? "?" : noun;
}

void UIEquipment::Update() {
    if (!panel) return;
    Player* player = Player::localPlayer(world());
    if (!player || !player->equipment) {
        panel->SetActive(false);
        return;
    }
    const InputService* input = world().service<InputService>();
    // The button is ignored while a text input is active, so typing its key into a field does not
    // toggle the panel.
    if (input && input->GetButtonDown("inventory") && !UIUtils::AnyInputActive(world()))
        panel->SetActive(!panel->activeSelf());
    if (panel->activeInHierarchy()) Refresh(*player);
}

namespace {

glm::vec4 TintColour(SlotTint tint) {
    switch (tint) {
        case SlotTint::Broken:
            return {1, 0, 0, 1};
        case SlotTint::Low:
            return {1, 0, 1, 1};
        case SlotTint::White:
            break;
    }
    return {1, 1, 1, 1};
}

}  // namespace

void UIEquipment::Refresh(Player& player) {
    const PlayerEquipment& equipment = *player.equipment;
    UIUtils::BalancePrefabs(slots, equipment.slots.size(), [] { return UIInventorySlot(); });
    for (int i = 0; i < equipment.slots.size(); ++i) {
        UIInventorySlot& widget = slots[static_cast<size_t>(i)];
        const ItemSlot& slot = equipment.slots[i];
        widget.dragAndDropable.tag = "EquipmentSlot";
        widget.dragAndDropable.index = i;
        // Widgets are reused from frame to frame, so both branches below must set whatever the
        // other one changes.
        widget.onUse = nullptr;
        const std::string category =
            static_cast<size_t>(i) < equipment.slotInfo.size()
                ? equipment.slotInfo[static_cast<size_t>(i)].requiredCategory
                : "";
        // An empty slot is finished here, before anything reads slot.item.
        if (slot.amount <= 0) {
            widget.tooltipEnabled = false;
            // Closes a tooltip left open when the item under the pointer was taken off.
            widget.tooltip.DestroyToolTip();
            widget.dragAndDropable.dragable = false;
            // The empty slot names what it takes, dimmed.
            widget.image = category.empty() ? "" : CategoryText(category);
            widget.imageColor = {1, 1, 1, 0.35f};
            widget.label = true;
            widget.durability = -1;
            widget.cooldownFill = 0;
            widget.amountOverlay = false;
            continue;
        }
        widget.tooltipEnabled = true;
        // The text is built only while the tooltip is visible, and then anew each frame so that it
        // follows changes to the item.
        if (widget.tooltip.IsVisible()) widget.tooltip.text = slot.ToolTip();
        widget.dragAndDropable.dragable = true;
        widget.imageColor = TintColour(UIHotbar::TintFor(slot, lowDurabilityThreshold));
        widget.image = slot.item.image().empty() ? slot.item.name() : slot.item.image();
        widget.dragAndDropable.image = widget.image;
        widget.dragAndDropable.color = widget.imageColor;
        widget.cooldownFill = UIHotbar::CooldownFill(player, slot);
        widget.label = false;
        widget.durability = UIItemSlotView::DurabilityShare(slot.item);
        widget.amountOverlay = slot.amount > 1;
        widget.amountText = std::to_string(slot.amount);
    }
}

void UIEquipment::OnGUI() {
    if (!panel || !panel->activeInHierarchy() || !Player::localPlayer(world())) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        for (UIInventorySlot& widget : slots)
            widget.Draw(world());
    }
    // End is paired with Begin even when Begin returned false and no slot was drawn.
    window->End();
}

}  // namespace kestrow
