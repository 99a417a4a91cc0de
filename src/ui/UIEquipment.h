#pragma once
// The equipment panel: one slot widget per worn-item slot of the local
// player, rebuilt every frame. An empty slot shows the kind of item it takes
// (the last word of its category: "Head", "Chest"). Dragging moves items
// between inventory and equipment or drops a worn one. It opens and closes
// with the inventory ("inventory" button). Client only.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIInventorySlot.h"

namespace kestrow {

class GameObject;
class Player;

class UIEquipment : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;
    float lowDurabilityThreshold = 0.1f;
    std::vector<UIInventorySlot> slots;

    // The last noun of the slot's category, "?" when it has none.
    static std::string CategoryText(const std::string& requiredCategory);

    void Update() override;
    void OnGUI() override;

  private:
    void Refresh(Player& player);
};

}  // namespace kestrow
