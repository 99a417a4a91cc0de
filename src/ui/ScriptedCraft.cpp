/*
 * Works in two steps over several frames: Update first drags the recipe's ingredients into the
 * crafting slots, and once chosen_ is set it only tries the craft button until a click is taken.
 */
#include "ui/ScriptedCraft.h"

#include <algorithm>
#include <array>
#include <vector>

#include "items/CraftingRecipe.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerInventory.h"
#include "ui/UICrafting.h"
#include "ui/UIRecipeList.h"

namespace kestrow {

void ScriptedCraft::Update() {
    Player* player = Player::localPlayer(world());
    UICrafting* panel = world().FindObjectOfType<UICrafting>();
    if (!player || !player->inventory || !panel || !panel->panel ||
        !panel->panel->activeInHierarchy())
        return;
    if (!chosen_) {
        const CraftingRecipe* wanted = CraftingRecipe::dictCrafting().Find(recipe);
        const std::vector<int> stacks =
            wanted ? UIRecipeList::Stacks(*wanted, *player->inventory) : std::vector<int>{};
        // Empty both for an unknown recipe name and for ingredients the inventory lacks.
        if (stacks.empty()) {
            world().log().Warning("scripted start: cannot craft " + recipe);
            return world().Destroy(this);
        }
        // Each message pairs an inventory stack with a crafting slot: stacks {4, 9} send {4, 0},
        // then {9, 1}.
        for (size_t k = 0; k < stacks.size(); ++k)
            player->gameObject().SendMessage("OnDragAndDrop_InventorySlot_CraftingIngredientSlot",
                                             std::array<int, 2>{stacks[k], static_cast<int>(k)});
        chosen_ = true;
        return;  // the panel judges the choice in its next frame
    }
    // Click returns false while the button is hidden or disabled, so the press is tried again next
    // frame.
    if (!panel->craftButton.Click()) return;
    world().log().Info("scripted start: crafting " + recipe);
    world().Destroy(this);
}

}  // namespace kestrow
