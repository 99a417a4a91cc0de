/*
 * Turns an item slot into the fields of a slot widget, which the widget later draws by itself.
 * Show names the widget, then either fills it or hands it to Empty; as widgets are reused, both
 * paths also reset what an earlier item may have left behind.
 */
#include "ui/UIItemSlotView.h"

#include "items/Item.h"
#include "items/ItemSlot.h"
#include "ui/UIInventorySlot.h"

namespace kestrow {

glm::vec4 UIItemSlotView::DurabilityColor(const Item& item, const Tint& tint) {
    // Tested first so that an item without durability is not taken for a broken one.
    if (item.maxDurability() <= 0) return {1, 1, 1, 1};
    if (item.durability == 0) return tint.broken;
    if (item.DurabilityPercent() < tint.lowThreshold) return tint.low;
    return {1, 1, 1, 1};
}

float UIItemSlotView::DurabilityShare(const Item& item) {
    // A broken item gives 0 and keeps an empty bar, while -1 makes DrawPicture leave the bar out.
    return item.maxDurability() > 0 ? item.DurabilityPercent() : -1.0f;
}

// Tag and index are left alone, so the emptied widget can still be told apart as a drop target.
void UIItemSlotView::Empty(UIInventorySlot& widget) {
    widget.durability = -1;
    widget.label = false;
    widget.tooltipEnabled = false;
    widget.tooltip.DestroyToolTip();
    widget.dragAndDropable.dragable = false;
    widget.dragAndDropable.image.clear();
    widget.image.clear();
    widget.imageColor = {0, 0, 0, 0};
    widget.cooldownFill = 0;
    widget.amountOverlay = false;
    widget.amountText.clear();
    widget.onUse = nullptr;
}

void UIItemSlotView::Show(UIInventorySlot& widget, const std::string& tag, int index,
                          const ItemSlot& slot, const Tint* tint) {
    widget.dragAndDropable.tag = tag;
    widget.dragAndDropable.index = index;
    if (slot.amount <= 0) {
        Empty(widget);
        return;
    }
    const glm::vec4 color = tint ? DurabilityColor(slot.item, *tint) : glm::vec4{1, 1, 1, 1};
    widget.tooltipEnabled = true;
    if (widget.tooltip.IsVisible()) widget.tooltip.text = slot.ToolTip();
    widget.dragAndDropable.dragable = true;
    widget.imageColor = color;
    widget.image = slot.item.image().empty() ? slot.item.name() : slot.item.image();
    widget.dragAndDropable.image = widget.image;
    widget.dragAndDropable.color = color;
    widget.cooldownFill = 0;
    widget.durability = DurabilityShare(slot.item);
    widget.label = false;
    widget.amountOverlay = slot.amount > 1;
    widget.amountText = std::to_string(slot.amount);
    // Show clears the callback even for a filled slot, so a panel that wants a right click must
    // set it after this call, and again after each later one.
    widget.onUse = nullptr;
}

}  // namespace kestrow
