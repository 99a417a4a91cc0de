#pragma once
// The inventory panel: one slot widget per slot of the local player's
// inventory, rebuilt every frame from the replicated slots. Dragging a slot
// onto another moves, merges or (with a split key held) splits; dragging it
// out of every window drops it into the world; a right click uses it. The
// "inventory" button opens and closes the window (not while a text field has
// the keyboard); without a local player it stays closed. Client only.
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIInventorySlot.h"

namespace kestrow {

class GameObject;
class Player;
struct Item;
struct ItemSlot;

class UIInventory : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;  // the window; shown and hidden by the button
    glm::vec4 brokenDurabilityColor{1, 0, 0, 1};
    glm::vec4 lowDurabilityColor{1, 0, 1, 1};
    float lowDurabilityThreshold = 0.1f;
    int32_t columns = 5;
    std::vector<UIInventorySlot> slots;  // one per inventory slot

    // White without durability or while it is fine; the broken or the low
    // colour otherwise.
    glm::vec4 DurabilityColor(const Item& item) const;
    // The part of the slot covered by its category's running cooldown.
    static float CooldownFill(const Player& player, const Item& item);

    void Update() override;
    void OnGUI() override;

  private:
    void Toggle();
    void Refresh(Player& player);
    void RefreshSlot(Player& player, UIInventorySlot& widget, const ItemSlot& slot, int index);
};

}  // namespace kestrow
