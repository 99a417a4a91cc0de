/*
 * Casts a ray from the local player's head along the look direction on each GUI call and, when it
 * meets a harvestable with a hint, draws that hint below the crosshair, white or orange.
 */
#include "ui/UIResourceHint.h"

#include <imgui.h>

#include "core/Utils.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/kinds/UsableItem.h"
#include "ui/HudBox.h"
#include "vitals/Harvestable.h"

namespace kestrow {

KESTROW_COMPONENT(UIResourceHint) {}

// The outputs text and workable are written only when the result is true.
bool UIResourceHint::Hint(const Player& player, std::string& text, bool& workable) {
    if (!player.look) return false;
    RaycastHit hit;
    if (!Utils::RaycastWithout(player.look->headPosition(), player.look->lookDirectionRaycasted(),
                               hit, kReach, player.gameObject(), player.look->raycastLayers) ||
        !hit.collider)
        return false;
    // The collider may sit on a child object of the resource, so the parents are searched too.
    const auto* resource = hit.collider->gameObject().GetComponentInParent<Harvestable>();
    if (!resource || resource->hint.empty()) return false;
    text = resource->hint;
    const UsableItem* held =
        player.hotbar ? player.hotbar->GetUsableItemOrHands(player.hotbar->selection.get())
                      : nullptr;
    // Without a held item the resource is asked about an empty category.
    workable = resource->TakesHitsFrom(held ? std::string_view(held->category) : "");
    return true;
}

void UIResourceHint::OnGUI() {
    const Player* player = Player::localPlayer(world());
    std::string text;
    bool workable = false;
    if (!player || !Hint(*player, text, workable)) return;
    if (BeginHudBox("##resourceHint", BelowCrosshair(76), ImVec2(0.5f, 0), 0.45f)) {
        const ImVec4 colour = workable ? ImVec4(1, 1, 1, 1) : ImVec4(1, 0.55f, 0.35f, 1);
        ImGui::TextColored(colour, "%s", text.c_str());
    }
    // ImGui needs an End for each Begin, even when the window is collapsed or clipped, so this
    // stays outside the if.
    ImGui::End();
}

}  // namespace kestrow
