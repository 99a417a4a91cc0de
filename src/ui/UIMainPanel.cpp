/*
 * Shows the local player's status and a quit button in a small window. Update owns the toggling of
 * shown, and OnGUI looks the player up again and draws only if both are there. The remaining
 * logout time, read once per draw, decides the button's label, width, tooltip and whether it can
 * be pressed.
 */
#include "ui/UIMainPanel.h"

#include <cmath>

#include <imgui.h>

#include <fmt/format.h>

#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "ui/UIHud.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(UIMainPanel) {}

std::string UIMainPanel::QuitText(double remainingLogoutTime) {
    if (remainingLogoutTime <= 0) return "Quit";
    // Rounding up keeps the count from reading 0 while time is left: 6.2 gives "(7) Quit".
    return fmt::format("({}) Quit", static_cast<long long>(std::ceil(remainingLogoutTime)));
}

// A bare number on the button reads like a menu shortcut; the label says what
// the player waits for.
std::string UIMainPanel::QuitLabel(double remainingLogoutTime) {
    if (remainingLogoutTime <= 0) return "Quit";
    return fmt::format("Quit in {} s (after a fight)",
                       static_cast<long long>(std::ceil(remainingLogoutTime)));
}

void UIMainPanel::Update() {
    // Losing the local player also closes the panel, so it does not reappear by itself with the
    // next one.
    if (!Player::localPlayer(world())) {
        shown = false;
        return;
    }
    const InputService* in = world().service<InputService>();
    if (in && in->GetButtonDown("inventory") && !in->AnyInputActive()) shown = !shown;
}

void UIMainPanel::OnGUI() {
    const Player* player = Player::localPlayer(world());
    if (!player || !shown) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot (1, 0) pins the window's top right corner, so it grows to the left and downwards
    // as its content changes.
    ImGui::SetNextWindowPos(ImVec2(display.x - 12, 40), ImGuiCond_Always, ImVec2(1, 0));
    if (ImGui::Begin("Menu", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        // The status: what the vitals, the worn items and the weapon in hand add up to.
        if (player->health) ImGui::Text("Health  %s", UIHud::Status(*player->health).c_str());
        if (player->combat) {
            ImGui::Text("Damage  %d", player->combat->damage());
            ImGui::Text("Defense %d", player->combat->defense());
        }
        ImGui::Separator();
        const double remaining = player->remainingLogoutTime();
        ImGui::BeginDisabled(remaining != 0);
        // ImGui takes the widget's identity from "###quit" alone, so the button stays the same one
        // while its countdown text changes.
        const std::string label = QuitLabel(remaining) + "###quit";
        // A width of 0 fits the long countdown label; the plain "Quit" gets a fixed 120 pixels.
        if (ImGui::Button(label.c_str(), ImVec2(remaining > 0 ? 0 : 120, 0)))
            if (NetworkManagerKestrow* manager = NetworkManagerKestrow::Of(world()))
                manager->Quit();
        ImGui::EndDisabled();
        // A disabled item does not count as hovered without this flag, and the explanation matters
        // most while the button is disabled.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", remaining > 0
                                        ? (QuitText(remaining) +
                                           "\nA player who just fought cannot leave at once.")
                                              .c_str()
                                        : "Quit");
    }
    ImGui::End();
}

}  // namespace kestrow
