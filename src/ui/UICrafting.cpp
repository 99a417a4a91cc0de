/*
 * Turns the local player's ingredient choice into a recipe, a result preview and a craft button.
 * Update does the work through Refresh: ChosenItems cleans the choice and collects its items, the
 * recipe is looked up from them, and ShowResult and the button then read the `recipe` member.
 * OnGUI draws the widgets that Refresh prepared, so Refresh has to run before there is anything
 * current to draw.
 */
#include "ui/UICrafting.h"

#include <imgui.h>

#include "core/Extensions.h"
#include "items/CraftingRecipe.h"
#include "items/Item.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerInventory.h"
#include "ui/UIItemSlotView.h"
#include "ui/UIUtils.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UICrafting) {
    type.Ref("panel", &UICrafting::panel);
    type.Ref("inventoryPanel", &UICrafting::inventoryPanel);
    type.Field("successColor", &UICrafting::successColor);
    type.Field("failedColor", &UICrafting::failedColor);
}

void UICrafting::Update() {
    Player* player = Player::localPlayer(world());
    if (!player || !player->crafting || !player->inventory) {
        if (panel) panel->SetActive(false);
        recipe = nullptr;
        return;
    }
    // The panel copies the inventory window's state each frame; Refresh runs even while both are
    // closed, so stale choices are still dropped.
    if (panel && inventoryPanel) panel->SetActive(inventoryPanel->activeInHierarchy());
    Refresh(*player);
}

// Drops every choice whose inventory slot is gone or empty, and draws the others
// with their items, untinted: what matters here is which item, not its wear.
std::vector<ItemSlot> UICrafting::ChosenItems(Player& player) {
    // A reference, so writing -1 below changes the player's own choice. With choices {4, -1, 7}
    // and inventory slot 7 empty, the list becomes {4, -1, -1} and only slot 4's item is returned.
    std::vector<int32_t>& indices = player.crafting->indices;
    const SyncListItemSlot& slots = player.inventory->slots;
    UIUtils::BalancePrefabs(ingredientSlots, static_cast<int>(indices.size()),
                            [] { return UICraftingIngredientSlot(); });
    std::vector<ItemSlot> items;
    for (size_t i = 0; i < indices.size(); ++i) {
        int32_t& e = indices[i];
        // Both bounds are tested before slots[e] is read; -1 marks an unfilled choice.
        const bool valid = e >= 0 && e < slots.size() && slots[e].amount >= 1;
        if (!valid) e = -1;
        const ItemSlot shown = valid ? slots[e] : ItemSlot{};
        UIItemSlotView::Show(ingredientSlots[i], "CraftingIngredientSlot", static_cast<int>(i),
                             shown, nullptr);
        if (valid) items.push_back(shown);
    }
    return items;
}

void UICrafting::ShowResult(Player& player) {
    resultSlot.dragAndDropable.dragable = false;
    resultSlot.dragAndDropable.dropable = false;
    if (!recipe) {
        UIItemSlotView::Empty(resultSlot);
        return;
    }
    const Item made(*recipe->result);
    resultSlot.tooltipEnabled = true;
    // The tooltip text is built only while it is on screen, sparing that work in other frames.
    if (resultSlot.tooltip.IsVisible()) resultSlot.tooltip.text = ItemSlot{made, 1}.ToolTip();
    resultSlot.imageColor = {1, 1, 1, 1};
    resultSlot.image = made.image().empty() ? made.name() : made.image();
    resultSlot.amountOverlay = false;
    (void)player;
}

void UICrafting::Refresh(Player& player) {
    PlayerCrafting& crafting = *player.crafting;
    const std::vector<ItemSlot> items = ChosenItems(player);
    recipe = items.empty() ? nullptr : CraftingRecipe::Find(items);
    // A recipe without a result counts as none, because ShowResult and the CanAdd test below
    // dereference `result`.
    if (recipe && !recipe->result) recipe = nullptr;
    ShowResult(player);
    recipeList.Refresh(player);

    switch (crafting.craftingState) {
        case CraftingState::Success:
            resultTextColor = successColor;
            resultText = "Success!";
            break;
        case CraftingState::Failed:
            resultTextColor = failedColor;
            resultText = "Failed :(";
            break;
        default:
            resultText.clear();
    }
    craftButton.label = recipe && recipe->probability < 1 ? "Try Craft" : "Craft";
    // The null test comes first, so the result is dereferenced only when a recipe exists.
    craftButton.interactable = recipe && crafting.craftingState != CraftingState::InProgress &&
                               player.inventory->CanAdd(Item(*recipe->result), 1);
    // The handler captures this copy of the pointer, so a click crafts the recipe found in this
    // refresh even if the member changes later.
    const CraftingRecipe* chosen = recipe;
    Extensions::SetListener(craftButton.onClick, [&crafting, chosen] {
        if (chosen) crafting.TryCraft(*chosen);
    });
}

void UICrafting::OnGUI() {
    if (!panel || !panel->activeInHierarchy() || !Player::localPlayer(world())) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        ImGui::BeginGroup();
        for (size_t i = 0; i < ingredientSlots.size(); ++i) {
            // Starts a new row after every third slot: 0 to 2 share the first row, 3 to 5 the
            // second.
            if (i % 3 != 0) ImGui::SameLine();
            ingredientSlots[i].Draw(world());
        }
        ImGui::Spacing();
        // The extra ID scope keeps the result slot's ImGui IDs apart from those of the ingredient
        // slots, which are drawn by the same class.
        ImGui::PushID("result");
        resultSlot.Draw(world());
        ImGui::PopID();
        ImGui::SameLine();
        ImGui::BeginGroup();
        craftButton.Draw({120, 0});
        const glm::vec4& c = resultTextColor;
        ImGui::TextColored(ImVec4(c.r, c.g, c.b, c.a), "%s", resultText.c_str());
        ImGui::EndGroup();
        ImGui::EndGroup();
        ImGui::SameLine();
        ImGui::BeginGroup();
        if (Player* player = Player::localPlayer(world())) recipeList.Draw(world(), *player);
        ImGui::EndGroup();
    }
    window->End();
}

}  // namespace kestrow
