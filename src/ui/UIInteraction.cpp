/*
 * Asks the player's interaction component for its current target in each OnGUI call and, when
 * there is one, shows the key beside the text the target supplies.
 */
#include "ui/UIInteraction.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/KeyCode.h"
#include "player/Interactable.h"
#include "player/Player.h"
#include "player/PlayerInteraction.h"
#include "ui/HudBox.h"

namespace kestrow {

KESTROW_COMPONENT(UIInteraction) {}

bool UIInteraction::Hint(const Player& player, std::string& hotkey, std::string& action) {
    Interactable* target = player.interaction ? player.interaction->current() : nullptr;
    // A target can only come from an existing interaction component, so this test also covers the
    // dereference below. On false both output strings are left untouched.
    if (!target) return false;
    hotkey = std::string(KeyCodeName(player.interaction->key));
    action = target->GetInteractionText();
    return true;
}

void UIInteraction::OnGUI() {
    const Player* player = Player::localPlayer(world());
    std::string hotkey, action;
    if (!player || !Hint(*player, hotkey, action)) return;
    if (BeginHudBox("##interaction", BelowCrosshair(40), ImVec2(0.5f, 0), 0.45f)) {
        ImGui::TextColored(ImVec4(1, 0.85f, 0.3f, 1), "%s", hotkey.c_str());
        ImGui::SameLine();
        // Drawn unformatted, so a percent sign in the target's text is not read as a format.
        ImGui::TextUnformatted(action.c_str());
    }
    ImGui::End();
}

}  // namespace kestrow
