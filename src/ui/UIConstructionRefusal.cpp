/*
 * Puts the reason a building preview cannot be placed under the crosshair, asking Hint afresh each
 * frame so the line follows the preview as it moves.
 */
#include "ui/UIConstructionRefusal.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerConstruction.h"
#include "ui/HudBox.h"

namespace kestrow {

KESTROW_COMPONENT(UIConstructionRefusal) {}

bool UIConstructionRefusal::Hint(const Player& player, std::string& text) {
    const PlayerConstruction* construction = player.construction;
    // The placement is read only once a structure is selected and its preview object exists, so no
    // reason appears for a piece that isn't there.
    if (!construction || !construction->GetCurrentStructure() || !construction->preview.get())
        return false;
    const StructurePlacement::Result& placement = construction->previewPlacement();
    if (placement.ok()) return false;
    text = StructurePlacement::Describe(placement);
    // A refusal without a description counts as no hint, which avoids drawing an empty box.
    return !text.empty();
}

void UIConstructionRefusal::OnGUI() {
    const Player* player = Player::localPlayer(world());
    std::string text;
    if (!player || !Hint(*player, text)) return;
    // Just below the crosshair, where the builder is looking anyway.
    if (BeginHudBox("##constructionRefusal", BelowCrosshair(28), ImVec2(0.5f, 0), 0.45f))
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1), "%s", text.c_str());
    ImGui::End();
}

}  // namespace kestrow
