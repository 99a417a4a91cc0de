/*
 * Builds and draws the list of recipes. Refresh rebuilds the entries from the recipe table and the
 * player's inventory; Draw shows them and hands a click to Choose, which sends the drag messages
 * that fill the crafting grid. The stack indices in an entry date from the last Refresh, so
 * Refresh has to run again before the list follows a changed inventory.
 */
#include "ui/UIRecipeList.h"

#include <algorithm>
#include <array>

#include <imgui.h>

#include <fmt/format.h>

#include "items/CraftingRecipe.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "platform/engine/GameObject.h"
#include "player/Player.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerInventory.h"
#include "ui/UISkin.h"
#include "ui/UISlotName.h"

namespace kestrow {

// Takes the first slot that fits each ingredient, in slot order. With 2 Wood and 3 Stone asked for
// and slots holding 1 Wood, 5 Wood and 3 Stone, the result is {1, 2}. Unset ingredients and
// amounts of zero or less are skipped and leave no gap in the result.
std::vector<int> UIRecipeList::Stacks(const CraftingRecipe& recipe,
                                      const PlayerInventory& inventory) {
    std::vector<int> chosen;
    for (const ScriptableItemAndAmount& ingredient : recipe.ingredients) {
        if (!ingredient.item || ingredient.amount <= 0) continue;
        const Item fresh(*ingredient.item);
        int found = -1;
        for (int i = 0; i < inventory.slots.size() && found < 0; ++i)
            if (inventory.slots[i].item == fresh &&
                inventory.slots[i].amount >= ingredient.amount &&
                std::find(chosen.begin(), chosen.end(), i) == chosen.end())
                found = i;
        // One missing ingredient voids the whole list, so callers never see a partial choice.
        if (found < 0) return {};
        chosen.push_back(found);
    }
    return chosen;
}

std::string UIRecipeList::IngredientText(const CraftingRecipe& recipe) {
    std::string text;
    for (const ScriptableItemAndAmount& ingredient : recipe.ingredients) {
        if (!ingredient.item || ingredient.amount <= 0) continue;
        if (!text.empty()) text += ", ";
        text += fmt::format("{} {}", ingredient.amount, UISlotName::Shown(ingredient.item->name()));
    }
    return text;
}

void UIRecipeList::Refresh(const Player& player) {
    std::vector<Entry> fresh;
    for (const auto& recipe : CraftingRecipe::dictCrafting().all()) {
        if (!recipe->result || !recipe->IngredientsNotEmpty()) continue;
        Entry entry;
        entry.recipe = recipe.get();
        entry.name = UISlotName::Shown(recipe->result->name());
        entry.ingredients = IngredientText(*recipe);
        if (player.inventory) entry.stacks = Stacks(*recipe, *player.inventory);
        // The list is also empty for a player without an inventory, so nothing is makeable then.
        entry.makeable = !entry.stacks.empty();
        // The place on the screen stays with the recipe until it is drawn again.
        if (const Entry* before = Find(recipe->name())) entry.lastCenter = before->lastCenter;
        fresh.push_back(std::move(entry));
    }
    // Entries with equal names keep the order of the recipe table, because the sort is stable.
    std::stable_sort(fresh.begin(), fresh.end(), [](const Entry& a, const Entry& b) {
        if (a.makeable != b.makeable) return a.makeable;
        return a.name < b.name;
    });
    // Replaced only now, because Find above still reads the previous entries.
    entries = std::move(fresh);
}

const UIRecipeList::Entry* UIRecipeList::Find(const std::string& recipeName) const {
    for (const Entry& entry : entries)
        if (entry.recipe && entry.recipe->name() == recipeName) return &entry;
    return nullptr;
}

// True means the messages were sent, not that anything was crafted. A craft in progress blocks it,
// so the grid is not refilled meanwhile.
bool UIRecipeList::Choose(Player& player, const Entry& entry) const {
    if (!entry.makeable || !player.crafting) return false;
    if (player.crafting->craftingState == CraftingState::InProgress) return false;
    GameObject& self = player.gameObject();
    const int slots = static_cast<int>(player.crafting->indices.size());
    for (int i = 0; i < slots; ++i)
        if (player.crafting->indices[static_cast<size_t>(i)] >= 0)
            self.SendMessage("OnDragAndClear_CraftingIngredientSlot", i);
    // Stack k goes to grid slot k; ingredients beyond the last slot are not sent.
    for (size_t k = 0; k < entry.stacks.size() && static_cast<int>(k) < slots; ++k)
        self.SendMessage("OnDragAndDrop_InventorySlot_CraftingIngredientSlot",
                         std::array<int, 2>{entry.stacks[k], static_cast<int>(k)});
    return true;
}

void UIRecipeList::Draw(World& world, Player& player) {
    (void)world;
    ImGui::TextDisabled("Recipes (click one you can make)");
    ImGui::BeginChild("##recipes", ImVec2(width * UISkin::Scale(), height * UISkin::Scale()), true);
    const Entry* clicked = nullptr;
    for (Entry& entry : entries) {
        // The recipe's address tells rows apart that show the same name and ingredients.
        ImGui::PushID(entry.recipe);
        if (!entry.makeable) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.45f);
        const std::string label = entry.name + "\n  " + entry.ingredients;
        if (ImGui::Selectable(label.c_str(), false, 0, ImVec2(0, 0)) && entry.makeable)
            clicked = &entry;
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        entry.lastCenter = {(min.x + max.x) / 2, (min.y + max.y) / 2};
        if (ImGui::IsItemHovered() && !entry.makeable)
            ImGui::SetTooltip("Needs %s, each in one stack", entry.ingredients.c_str());
        if (!entry.makeable) ImGui::PopStyleVar();
        ImGui::PopID();
    }
    ImGui::EndChild();
    // Carried out after the loop, so the drag handlers do not run while the list is being drawn.
    if (clicked) Choose(player, *clicked);
}

}  // namespace kestrow
