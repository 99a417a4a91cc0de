#include "ui/UIConstructionRefusal.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerConstruction.h"

namespace kestrow {

KESTROW_COMPONENT(UIConstructionRefusal) {}

bool UIConstructionRefusal::Hint(const Player& player, std::string& text) {
    const PlayerConstruction* construction = player.construction;
    if (!construction || !construction->GetCurrentStructure() || !construction->preview.get())
        return false;
    const StructurePlacement::Result& placement = construction->previewPlacement();
    if (placement.ok()) return false;
    text = StructurePlacement::Describe(placement);
    return !text.empty();
}

void UIConstructionRefusal::OnGUI() {
    const Player* player = Player::localPlayer(world());
    std::string text;
    if (!player || !Hint(*player, text)) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Just below the crosshair, where the builder is looking anyway.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f + 28), ImGuiCond_Always,
                            ImVec2(0.5f, 0));
    ImGui::SetNextWindowBgAlpha(0.45f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##constructionRefusal", nullptr, flags))
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1), "%s", text.c_str());
    ImGui::End();
}

}  // namespace kestrow
