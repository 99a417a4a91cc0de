#pragma once
// The furnace panel: the ingredient, fuel and result slot of the furnace the local
// player aims at, and how far its bake has come. It is open exactly while the aim
// rests on a furnace and rebuilt every frame from the furnace's replicated fields.
// Drags between its slots and the inventory's reach PlayerFurnaceUsage through the
// slot framework's named messages ("FurnaceIngredientSlot", "FurnaceFuelSlot",
// "FurnaceResultSlot" widgets); the panel itself sends nothing. Using a furnace also
// opens the inventory window, where the ore and the fuel are. Client only.
#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIFurnaceSlot.h"
#include "ui/UIItemSlotView.h"

namespace kestrow {

class Furnace;
class GameObject;

class UIFurnace : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;           // the window
    GameObject* inventoryPanel = nullptr;  // opened when a furnace is used
    float progressSlider = 0;              // 0..1 of the running bake, 0 while idle
    UIFurnaceSlot ingredient;
    UIFurnaceSlot fuel;
    UIFurnaceSlot result;
    glm::vec4 brokenDurabilityColor{1, 0, 0, 1};
    glm::vec4 lowDurabilityColor{1, 0, 1, 1};
    float lowDurabilityThreshold = 0.1f;

    // The furnace under the local player's aim, or null.
    Furnace* Target();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnGUI() override;

  private:
    void DrawSlot(const char* label, UIFurnaceSlot& slot);
};

}  // namespace kestrow
