/*
 * Copies the local player's inventory slots into widgets during Update and draws those widgets in
 * OnGUI. The copying happens only while the panel is active, and it reuses the widgets, so
 * RefreshSlot has to overwrite what the slot showed before. Input comes back through the onUse
 * callback stored in each widget, which ends in a command on the player's inventory.
 */
#include "ui/UIInventory.h"

#include <imgui.h>

#include "items/Item.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerInventory.h"
#include "player/kinds/UsableItem.h"
#include "ui/UIItemSlotView.h"
#include "ui/UISlotGrid.h"
#include "ui/UIUtils.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UIInventory) {
    type.Ref("panel", &UIInventory::panel);
    type.Field("brokenDurabilityColor", &UIInventory::brokenDurabilityColor);
    type.Field("lowDurabilityColor", &UIInventory::lowDurabilityColor);
    type.Field("lowDurabilityThreshold", &UIInventory::lowDurabilityThreshold);
    type.Field("columns", &UIInventory::columns);
}

glm::vec4 UIInventory::DurabilityColor(const Item& item) const {
    // This test comes before the one for zero, or an item that has no durability at all could be
    // coloured as broken.
    if (item.maxDurability() <= 0) return {1, 1, 1, 1};
    if (item.durability == 0) return brokenDurabilityColor;
    // With the default threshold of 0.1 a share of 0.05 gets the low colour, while exactly 0.1
    // stays white.
    if (item.DurabilityPercent() < lowDurabilityThreshold) return lowDurabilityColor;
    return {1, 1, 1, 1};
}

float UIInventory::CooldownFill(const Player& player, const Item& item) {
    const auto* usable = dynamic_cast<const UsableItem*>(item.TryData());
    // Items that cannot be used have no cooldown, and a length of zero must not reach the
    // division. With 4 seconds remaining of 10 the result is 0.4.
    if (!usable || usable->cooldown <= 0) return 0;
    return player.GetItemCooldown(usable->cooldownCategory()) / usable->cooldown;
}

void UIInventory::Toggle() {
    const InputService* input = world().service<InputService>();
    if (!input || !input->GetButtonDown("inventory") || UIUtils::AnyInputActive(world())) return;
    // Flips the panel's own flag, whereas Update tests activeInHierarchy, which also depends on
    // the parents.
    panel->SetActive(!panel->activeSelf());
}

void UIInventory::Update() {
    if (!panel) return;
    Player* player = Player::localPlayer(world());
    if (!player || !player->inventory) {
        panel->SetActive(false);
        return;
    }
    // Toggling comes before the refresh, so a panel opened in this frame has its widgets filled
    // before it is drawn.
    Toggle();
    if (panel->activeInHierarchy()) Refresh(*player);
}

void UIInventory::Refresh(Player& player) {
    const SyncListItemSlot& list = player.inventory->slots;
    // There must be a widget for each slot before the loop, which indexes both lists with the same
    // number.
    UIUtils::BalancePrefabs(slots, list.size(), [] { return UIInventorySlot(); });
    for (int i = 0; i < list.size(); ++i)
        RefreshSlot(player, slots[static_cast<size_t>(i)], list[i], i);
}

// The use action judges the slot as it was drawn in this frame; the server
// checks its own copy again.
void UIInventory::RefreshSlot(Player& player, UIInventorySlot& widget, const ItemSlot& slot,
                              int index) {
    // Tag and index are set before the test for an empty slot, because an empty slot still has to
    // be known as a drop target.
    widget.dragAndDropable.tag = "InventorySlot";
    widget.dragAndDropable.index = index;
    if (slot.amount <= 0) {
        widget.tooltipEnabled = false;
        widget.tooltip.DestroyToolTip();
        widget.dragAndDropable.dragable = false;
        widget.image.clear();
        widget.imageColor = {0, 0, 0, 0};
        widget.cooldownFill = 0;
        widget.durability = -1;
        widget.amountOverlay = false;
        // Clearing the callback matters as much as clearing the picture: a leftover one would
        // still act for the item that was here.
        widget.onUse = nullptr;
        return;
    }
    widget.tooltipEnabled = true;
    if (widget.tooltip.IsVisible()) widget.tooltip.text = slot.ToolTip();
    widget.dragAndDropable.dragable = true;
    widget.imageColor = DurabilityColor(slot.item);
    // An item without an image name goes by its own name, so a filled slot does not pass for an
    // empty one.
    widget.image = slot.item.image().empty() ? slot.item.name() : slot.item.image();
    widget.dragAndDropable.image = widget.image;
    widget.dragAndDropable.color = widget.imageColor;
    widget.cooldownFill = CooldownFill(player, slot.item);
    widget.durability = UIItemSlotView::DurabilityShare(slot.item);
    widget.amountOverlay = slot.amount > 1;
    widget.amountText = std::to_string(slot.amount);
    // The slot is captured by copy but the player by reference, so the callback must not be run
    // after that player is gone. The null test on `usable` has to precede the CanUseInventory
    // call.
    widget.onUse = [&player, slot, index] {
        const auto* usable = dynamic_cast<const UsableItem*>(slot.item.TryData());
        if (slot.item.CheckDurability() && usable &&
            usable->CanUseInventory(player, index) == Usability::Usable)
            player.inventory->CmdUseItem(index);
    };
}

void UIInventory::OnGUI() {
    DrawSlotGrid(world(), panel, slots, columns);
}

}  // namespace kestrow
