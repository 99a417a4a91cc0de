/*
 * Shows the furnace under the local player's aim and opens the inventory when a furnace is used.
 * Update finds the furnace through Target, copies its slots and bake progress into this component,
 * and OnGUI draws that copy. Opening the inventory takes a separate path: Awake leaves a callback
 * in the world's furnace registry, and OnDestroy takes it out again.
 */
#include "ui/UIFurnace.h"

#include <imgui.h>

#include "items/ItemSlot.h"
#include "level/Furnace.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkTime.h"
#include "player/Player.h"
#include "player/PlayerFurnaceUsage.h"
#include "ui/UIContainerOpening.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UIFurnace) {
    type.Ref("panel", &UIFurnace::panel);
    type.Ref("inventoryPanel", &UIFurnace::inventoryPanel);
    type.Field("brokenDurabilityColor", &UIFurnace::brokenDurabilityColor);
    type.Field("lowDurabilityColor", &UIFurnace::lowDurabilityColor);
    type.Field("lowDurabilityThreshold", &UIFurnace::lowDurabilityThreshold);
}

// The screens of the next level may wake before these go: each clears only its own.
void UIFurnace::Awake() {
    auto& registry = Furnace::registry(world());
    registry.openOwner = this;
    // The callback captures `this`, so it must not stay in the registry after this component is
    // destroyed; OnDestroy sees to that.
    registry.open = [this](Furnace&, Player&) {
        UIContainerOpening::Open(world(), inventoryPanel);
    };
}

void UIFurnace::OnDestroy() {
    auto& registry = Furnace::registry(world());
    // A later screen may have put its own callback here already, and clearing that would leave it
    // without one.
    if (registry.openOwner != this) return;
    registry.open = nullptr;
    registry.openOwner = nullptr;
}

// Null at any step, from the player to the component on the aimed object, gives null, which Update
// takes as the signal to close the panel.
Furnace* UIFurnace::Target() {
    Player* player = Player::localPlayer(world());
    GameObject* aimed = player && player->furnaceUsage ? player->furnaceUsage->Target() : nullptr;
    return aimed ? aimed->GetComponent<Furnace>() : nullptr;
}

void UIFurnace::Update() {
    if (!panel || !Player::localPlayer(world())) return;
    Furnace* furnace = Target();
    panel->SetActive(furnace != nullptr);
    if (!furnace) return;
    const UIItemSlotView::Tint tint{brokenDurabilityColor, lowDurabilityColor,
                                    lowDurabilityThreshold};
    UIItemSlotView::Show(ingredient, "FurnaceIngredientSlot", 0, furnace->ingredientSlot.get(),
                         &tint);
    UIItemSlotView::Show(fuel, "FurnaceFuelSlot", 0, furnace->fuelSlot.get(), &tint);
    UIItemSlotView::Show(result, "FurnaceResultSlot", 0, furnace->resultSlot.get(), &tint);
    progressSlider = 0;
    if (furnace->IsBaking()) {
        const double start = furnace->bakeTimeStart.get();
        const double length = furnace->bakeTimeEnd.get() - start;
        // With a start of 100 and an end of 110, a network time of 104 gives 0.4. The test keeps a
        // zero length out of the division.
        if (length > 0)
            progressSlider = static_cast<float>((NetworkTime::Now(world()) - start) / length);
    }
}

void UIFurnace::DrawSlot(const char* label, UIFurnaceSlot& slot) {
    // All three slots are index 0 of their kind; the label keeps their widgets apart.
    ImGui::PushID(label);
    // The group makes label and slot one item, so the SameLine calls in OnGUI place the next slot
    // beside both.
    ImGui::BeginGroup();
    ImGui::TextUnformatted(label);
    slot.Draw(world());
    ImGui::EndGroup();
    ImGui::PopID();
}

void UIFurnace::OnGUI() {
    if (!panel || !panel->activeInHierarchy() || !Player::localPlayer(world())) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        DrawSlot("Ingredient", ingredient);
        ImGui::SameLine();
        DrawSlot("Fuel", fuel);
        ImGui::SameLine();
        DrawSlot("Result", result);
        // The negative width stretches the bar to the right edge, and the empty text replaces
        // ImGui's default percentage.
        ImGui::ProgressBar(progressSlider, ImVec2(-1, 0), "");
    }
    window->End();
}

}  // namespace kestrow
