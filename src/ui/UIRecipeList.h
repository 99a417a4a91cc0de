#pragma once
// The crafting panel's list of every crafting recipe with its ingredients, so
// that a player learns what the grid makes without guessing: those the
// inventory can make now come first, the others are dimmed. Clicking one that
// can be made fills the grid with its ingredients the way a player would by
// dragging (the grid is cleared, then each ingredient's inventory stack is
// dropped onto the next ingredient slot through the player's drag handlers),
// so the panel finds the recipe and the server checks the craft as usual.
// A recipe can be made when, for each ingredient, an inventory stack of its
// own holds enough fresh items of it, which is what the grid's matching asks.
// Client only; Draw runs inside the crafting window.
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace kestrow {

class CraftingRecipe;
class Player;
class PlayerInventory;
class World;

class UIRecipeList {
  public:
    struct Entry {
        const CraftingRecipe* recipe = nullptr;
        std::string name;         // the result's shown name
        std::string ingredients;  // "2 Wood, 3 Stone, 2 Fiber"
        bool makeable = false;
        std::vector<int> stacks;     // per ingredient, the inventory slot it comes from
        Vector2 lastCenter{-1, -1};  // where it was drawn last: what a test points at
    };

    float height = 230;  // pixels of the scrolling list
    float width = 250;
    std::vector<Entry> entries;  // makeable first, then by name

    // Per set ingredient in list order, a distinct inventory slot holding at least its
    // amount of fresh items; empty when one has none.
    static std::vector<int> Stacks(const CraftingRecipe& recipe, const PlayerInventory& inventory);
    static std::string IngredientText(const CraftingRecipe& recipe);

    void Refresh(const Player& player);
    void Draw(World& world, Player& player);
    // Puts the recipe's ingredients into the grid; false when it cannot be made.
    bool Choose(Player& player, const Entry& entry) const;
    const Entry* Find(const std::string& recipeName) const;
};

}  // namespace kestrow
