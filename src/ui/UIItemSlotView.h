#pragma once
// How the crafting, furnace and storage panels fill a slot widget from the slot it
// shows: an empty slot shows nothing and cannot be dragged (it still takes drops); a
// filled one shows the item's icon in its tint, the stack count above one, and its
// tooltip text, built only while that tooltip is on the screen. Client only.
#include <string>

#include <glm/vec4.hpp>

namespace kestrow {

struct Item;
struct ItemSlot;
class UIInventorySlot;

class UIItemSlotView {
  public:
    // The colours a panel tints its icons with by the item's durability.
    struct Tint {
        glm::vec4 broken{1, 0, 0, 1};
        glm::vec4 low{1, 0, 1, 1};
        float lowThreshold = 0.1f;
    };

    // White without durability or while it is fine; the broken or the low colour
    // otherwise.
    static glm::vec4 DurabilityColor(const Item& item, const Tint& tint);
    // The share of durability left for the slot's bar; -1 for a kind without any.
    static float DurabilityShare(const Item& item);
    // Names the widget with its kind and index, then draws `slot` into it (tinted by
    // its durability, or always white without `tint`) or empties it.
    static void Show(UIInventorySlot& widget, const std::string& tag, int index,
                     const ItemSlot& slot, const Tint* tint);
    static void Empty(UIInventorySlot& widget);
};

}  // namespace kestrow
