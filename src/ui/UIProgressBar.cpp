/*
 * Shows a progress bar while the local player reloads the selected ranged weapon. OnGUI asks
 * ReloadInProgress for the fraction and the texts on each call and draws nothing when it returns
 * false, so no state is kept here.
 */
#include "ui/UIProgressBar.h"

#include <cmath>

#include <imgui.h>

#include <fmt/format.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerReloading.h"
#include "player/kinds/RangedWeaponItem.h"
#include "ui/HudBox.h"

namespace kestrow {

KESTROW_COMPONENT(UIProgressBar) {}

bool UIProgressBar::ReloadInProgress(const Player& player, float& percentage, std::string& action,
                                     std::string& progress) {
    // The outputs are reset first, so a false return leaves them empty rather than stale.
    percentage = 0;
    action.clear();
    progress.clear();
    const PlayerHotbar* hotbar = player.hotbar;
    if (!hotbar || !player.reloading) return false;
    const int32_t selection = hotbar->selection;
    if (selection < 0 || selection >= hotbar->slots.size()) return false;
    const ItemSlot& slot = hotbar->slots[selection];
    // The amount is tested first, so an empty slot's item data is not looked up; another kind of
    // item gives null.
    const auto* ranged =
        slot.amount > 0 ? dynamic_cast<const RangedWeaponItem*>(&slot.item.data()) : nullptr;
    const float remaining = player.reloading->ReloadTimeRemaining();
    // Requiring a positive reloadTime also protects the division below.
    if (!ranged || remaining <= 0 || ranged->reloadTime <= 0) return false;
    // With a reloadTime of 4 and 1 remaining, this is 0.75, shown as "75%".
    percentage = (ranged->reloadTime - remaining) / ranged->reloadTime;
    action = "Reloading:";
    progress = fmt::format("{:.0f}%", percentage * 100);
    return true;
}

void UIProgressBar::OnGUI() {
    const Player* player = Player::localPlayer(world());
    float percentage = 0;
    std::string action, progress;
    if (!player || !ReloadInProgress(*player, percentage, action, progress)) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    if (BeginHudBox("##reload", ImVec2(display.x / 2, display.y * 0.62f), ImVec2(0.5f, 0.5f),
                    0.35f)) {
        ImGui::TextUnformatted(action.c_str());
        ImGui::SameLine();
        ImGui::ProgressBar(percentage, ImVec2(180, 14), progress.c_str());
    }
    ImGui::End();
}

}  // namespace kestrow
