#pragma once
// The hotbar row at the bottom of the screen, always there while a local
// player exists: one box per slot with the item, its stack count, a cooldown
// sweep, a tint for worn-out items, the key that picks it and an outline
// around the selected one. The number keys select a slot, or use an item
// that is used directly (food) without selecting it. The row is a window of
// its own, gaps included, and each box a "HotbarSlot" drag source and target,
// so items move between the hotbar and the other panels by dragging, and a
// release over the row never drops anything into the world.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/engine/Component.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIHotbarSlot.h"

namespace kestrow {

class Player;
struct ItemSlot;

enum class SlotTint { White, Broken, Low };

class UIHotbar : public Component, public GuiPanel {
  public:
    static constexpr float kSlotSize = 58;  // pixels, square
    static constexpr float kGap = 6;
    static constexpr float kNameTop = 18;  // the item's name starts below the key

    float lowDurabilityThreshold = 0.1f;
    std::vector<UIHotbarSlot> slots;  // one per hotbar slot

    // Where the item's name goes in a slot (pixels).
    static ImVec2 NameBox();
    // The key's name without "Alpha": the digits 1 to 9 and 0.
    static std::string HotkeyText(KeyCode key);
    // White without durability, Broken at 0, Low below the threshold.
    static SlotTint TintFor(const ItemSlot& slot, float lowThreshold);
    // The remaining cooldown of the slot's category over the item's cooldown.
    static float CooldownFill(const Player& player, const ItemSlot& slot);

    void Update() override;
    void OnGUI() override;

  private:
    void Refresh(const Player& player);
    void DrawSlot(const Player& player, int index, ImVec2 corner);
};

}  // namespace kestrow
