#pragma once
// The crafting panel: six ingredient slots filled by dragging inventory items in, the
// result those items make, a craft button and how the last craft went. It rebuilds
// itself every frame from the local player's crafting choice (`indices`) and
// inventory: a choice whose inventory slot has emptied is dropped, the recipe is
// looked up from the items chosen, and the button sends CmdCraft for it when the
// inventory has room for the result and no craft is waiting for its answer. Drags
// reach PlayerCrafting through the slot framework's named messages
// ("CraftingIngredientSlot" widgets). Beside the grid, the list of every recipe fills
// the grid with a click. The window is open while the inventory window is, where the
// ingredients come from. Client only.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIButton.h"
#include "ui/UICraftingIngredientSlot.h"
#include "ui/UIRecipeList.h"

namespace kestrow {

class CraftingRecipe;
class GameObject;
class Player;
struct ItemSlot;

class UICrafting : public Component, public GuiPanel {
  public:
    GameObject* panel = nullptr;                            // the window
    GameObject* inventoryPanel = nullptr;                   // the window is open while this one is
    std::vector<UICraftingIngredientSlot> ingredientSlots;  // one per choice
    // What the chosen items make: its icon and tooltip; never dragged or dropped onto.
    UICraftingIngredientSlot resultSlot;
    UIButton craftButton;
    std::string resultText;
    glm::vec4 resultTextColor{1, 1, 1, 1};
    glm::vec4 successColor{0, 1, 0, 1};
    glm::vec4 failedColor{1, 0, 0, 1};
    UIRecipeList recipeList;  // beside the grid
    // The recipe the chosen items make this frame, or null.
    const CraftingRecipe* recipe = nullptr;

    void Update() override;
    void OnGUI() override;

  private:
    void Refresh(Player& player);
    std::vector<ItemSlot> ChosenItems(Player& player);
    void ShowResult(Player& player);
};

}  // namespace kestrow
