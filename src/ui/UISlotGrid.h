#pragma once
// The inventory and storage panels draw the same thing: their slot widgets in a
// grid of `columns`, inside the panel's window, while the panel is shown and a
// local player exists. Client only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <imgui.h>

#include "platform/engine/GameObject.h"
#include "player/Player.h"
#include "ui/UIWindow.h"

namespace kestrow {

template <class Slot>
void DrawSlotGrid(World& world, GameObject* panel, std::vector<Slot>& slots, int32_t columns) {
    if (!panel || !panel->activeInHierarchy() || !Player::localPlayer(world)) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        for (size_t i = 0; i < slots.size(); ++i) {
            if (columns > 0 && i % static_cast<size_t>(columns) != 0) ImGui::SameLine();
            slots[i].Draw(world);
        }
    }
    window->End();
}

}  // namespace kestrow
