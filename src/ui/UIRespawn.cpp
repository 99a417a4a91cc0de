/*
 * Draws a box with the time left until respawn while the local player's health is 0, working the
 * time out anew on each GUI call.
 */
#include "ui/UIRespawn.h"

#include <imgui.h>

#include <fmt/format.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkTime.h"
#include "player/Player.h"
#include "player/PlayerRespawning.h"
#include "ui/HudBox.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(UIRespawn) {}

// Rounds to the nearest second: 6.6 gives "7", and 0.4 already gives "0".
std::string UIRespawn::TimeText(double remaining) {
    return fmt::format("{:.0f}", remaining);
}

void UIRespawn::OnGUI() {
    const Player* player = Player::localPlayer(world());
    if (!player || !player->health || player->health->current() != 0 || !player->respawning) return;
    // The end time is measured against the network clock, not the world's own time.
    const double remaining = player->respawning->respawnTimeEnd.get() - NetworkTime::Now(world());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    if (BeginHudBox("##respawn", ImVec2(display.x / 2, display.y * 0.4f), ImVec2(0.5f, 0.5f), -1)) {
        ImGui::TextUnformatted("You died.");
        ImGui::Text("Respawning in %s", TimeText(remaining).c_str());
    }
    ImGui::End();
}

}  // namespace kestrow
