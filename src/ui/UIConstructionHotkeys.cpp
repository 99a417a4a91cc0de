/*
 * Draws a small box in the screen's bottom-right corner naming the rotation key, with Hint
 * deciding each frame whether there is anything to show.
 */
#include "ui/UIConstructionHotkeys.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/KeyCode.h"
#include "player/Player.h"
#include "player/PlayerConstruction.h"
#include "ui/HudBox.h"

namespace kestrow {

KESTROW_COMPONENT(UIConstructionHotkeys) {}

bool UIConstructionHotkeys::Hint(const Player& player, std::string& rotationText) {
    const PlayerConstruction* construction = player.construction;
    // Tested in this order because a player may lack the construction component; rotationText
    // stays untouched on false.
    if (!construction || !construction->GetCurrentStructure()) return false;
    rotationText = std::string(KeyCodeName(construction->rotationKey)) + " - Rotate";
    return true;
}

void UIConstructionHotkeys::OnGUI() {
    const Player* player = Player::localPlayer(world());
    std::string rotationText;
    if (!player || !Hint(*player, rotationText)) return;
    if (BeginHudBox("##construction", HudPoint(ImVec2(1, 1), ImVec2(-16, -96)), ImVec2(1, 1),
                    0.45f))
        ImGui::TextUnformatted(rotationText.c_str());
    // Runs whatever BeginHudBox returned, since ImGui needs an End for each begun window.
    ImGui::End();
}

}  // namespace kestrow
