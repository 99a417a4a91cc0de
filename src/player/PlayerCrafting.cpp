/*
 * Turns the owner's chosen inventory slots into a craft request and carries that request out.
 * TryCraft collects the filled entries of indices, puts craftingState to InProgress and sends
 * CmdCraft. Craft asks Refusal first and, when nothing stands in the way, removes the ingredients,
 * rolls the probability and answers through one of the two target calls, which set Success or
 * Failed. While the state is InProgress the drag handlers leave indices alone, and Update ends a
 * wait that lasts too long.
 */
#include "player/PlayerCrafting.h"

#include <algorithm>
#include <array>
#include <set>

#include "items/Inventory.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/LogText.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerCrafting) {
    type.Base<NetworkBehaviour>();
    type.Ref("health", &PlayerCrafting::health);
    type.Ref("inventory", &PlayerCrafting::inventory);
    type.Field("answerTimeout", &PlayerCrafting::answerTimeout);
}

namespace {

// An entry without an item or with an amount of 0 or less counts as unused. Refusal and Craft both
// skip by this test, so what is checked is also what is taken.
bool IsSet(const ScriptableItemAndAmount& ingredient) {
    return ingredient.item && ingredient.amount > 0;
}

}  // namespace

// An empty return means the craft may go ahead, and then recipe points to a recipe with a non-null
// result; Craft dereferences both on that promise. On an early refusal recipe is left as the
// caller set it.
std::string PlayerCrafting::Refusal(const std::string& recipeName,
                                    const std::vector<int32_t>& chosen,
                                    const CraftingRecipe*& recipe) const {
    if (!health || !inventory) return "the player is incomplete";
    if (health->current() <= 0) return "dead players cannot craft";
    if (chosen.empty() || chosen.size() > static_cast<size_t>(CraftingRecipe::recipeSize))
        return "between 1 and " + std::to_string(CraftingRecipe::recipeSize) +
               " slots must be chosen, not " + std::to_string(chosen.size());
    std::set<int32_t> seen;
    for (int32_t i : chosen) {
        // The range test has to come first, because the indices arrive with the command and
        // slots[i] is read right after it.
        if (i < 0 || i >= inventory->slots.size() || inventory->slots[i].amount <= 0)
            return "inventory slot " + std::to_string(i) + " holds nothing";
        // insert reports false for a value already in the set, so {3, 5, 3} is refused at its
        // second 3.
        if (!seen.insert(i).second) return "inventory slot " + std::to_string(i) + " chosen twice";
    }
    recipe = CraftingRecipe::dictCrafting().Find(recipeName);
    if (!recipe || !recipe->result) return "no recipe named " + LogText::Excerpt(recipeName);
    for (const ScriptableItemAndAmount& ingredient : recipe->ingredients)
        if (IsSet(ingredient) && inventory->Count(Item(*ingredient.item)) < ingredient.amount)
            return "not enough " + ingredient.item->name();
    // Asked while the ingredients are still in the inventory, so a slot that their removal would
    // free does not count as room.
    if (!inventory->CanAdd(Item(*recipe->result), 1)) return "no room for the result";
    return {};
}

void PlayerCrafting::Craft(std::string recipeName, std::vector<int32_t> chosen) {
    const CraftingRecipe* recipe = nullptr;
    std::string refusal = Refusal(recipeName, chosen, recipe);
    if (!refusal.empty()) {
        LogForOwner(LogLevel::Warning, "CmdCraft refused for " + name() + ": " + refusal);
        return;
    }
    // Only stacks equal to a fresh item are taken: a worn tool is never an ingredient.
    for (const ScriptableItemAndAmount& ingredient : recipe->ingredients)
        if (IsSet(ingredient)) inventory->Remove(Item(*ingredient.item), ingredient.amount);
    // The ingredients are gone by now, so a failed roll costs them too. With a probability of
    // 0.25, a roll of 0.2 succeeds and one of 0.25 or 0.3 fails.
    if (world().random().Value() < recipe->probability) {
        inventory->Add(Item(*recipe->result), 1);
        TargetCraftingSuccess();
    } else {
        TargetCraftingFailed();
    }
}

void PlayerCrafting::CraftingSuccess() {
    craftingState = CraftingState::Success;
}

void PlayerCrafting::CraftingFailed() {
    craftingState = CraftingState::Failed;
}

bool PlayerCrafting::TryCraft(const CraftingRecipe& recipe) {
    if (craftingState == CraftingState::InProgress) return false;
    std::vector<int32_t> valid;
    // Empty panel slots are skipped and the order is kept: {4, -1, 7, -1, -1, -1} is sent as {4,
    // 7}.
    for (int32_t i : indices)
        if (i != -1) valid.push_back(i);
    if (valid.empty()) return false;
    // State and start time are set before the send, so even an answer arriving within the call
    // would not be overwritten by InProgress.
    craftingState = CraftingState::InProgress;
    inProgressSince_ = world().time();
    CmdCraft(recipe.name(), valid);
    return true;
}

bool PlayerCrafting::Inside(int32_t ingredientIndex) const {
    return ingredientIndex >= 0 && ingredientIndex < static_cast<int32_t>(indices.size());
}

void PlayerCrafting::OnDragAndDrop_InventorySlot_CraftingIngredientSlot(int32_t inventoryIndex,
                                                                        int32_t ingredientIndex) {
    if (craftingState == CraftingState::InProgress || !Inside(ingredientIndex)) return;
    // An inventory slot may stand in only one ingredient slot; Refusal would turn down a repeated
    // index.
    if (std::find(indices.begin(), indices.end(), inventoryIndex) != indices.end()) return;
    indices[static_cast<size_t>(ingredientIndex)] = inventoryIndex;
    // Changing the panel also clears a Success or Failed left from the previous craft.
    craftingState = CraftingState::None;
}

void PlayerCrafting::OnDragAndDrop_CraftingIngredientSlot_CraftingIngredientSlot(int32_t from,
                                                                                 int32_t to) {
    if (craftingState == CraftingState::InProgress || !Inside(from) || !Inside(to)) return;
    // A -1 is swapped like any other value, so dragging onto an empty ingredient slot moves the
    // choice there.
    std::swap(indices[static_cast<size_t>(from)], indices[static_cast<size_t>(to)]);
    craftingState = CraftingState::None;
}

void PlayerCrafting::OnDragAndClear_CraftingIngredientSlot(int32_t ingredientIndex) {
    if (craftingState == CraftingState::InProgress || !Inside(ingredientIndex)) return;
    indices[static_cast<size_t>(ingredientIndex)] = -1;
    craftingState = CraftingState::None;
}

void PlayerCrafting::Awake() {
    using Pair = std::array<int, 2>;
    HandleMessage<Pair>(
        "OnDragAndDrop_InventorySlot_CraftingIngredientSlot",
        [this](const Pair& p) { OnDragAndDrop_InventorySlot_CraftingIngredientSlot(p[0], p[1]); });
    HandleMessage<Pair>("OnDragAndDrop_CraftingIngredientSlot_CraftingIngredientSlot",
                        [this](const Pair& p) {
                            OnDragAndDrop_CraftingIngredientSlot_CraftingIngredientSlot(p[0], p[1]);
                        });
    HandleMessage<int>("OnDragAndClear_CraftingIngredientSlot",
                       [this](const int& i) { OnDragAndClear_CraftingIngredientSlot(i); });
}

// A refused craft is never answered; without this the panel would stay blocked.
void PlayerCrafting::Update() {
    // With a start at 10.0 and a timeout of 2, the first update at 12.0 or later returns to None.
    if (craftingState == CraftingState::InProgress &&
        world().time() - inProgressSince_ >= answerTimeout)
        craftingState = CraftingState::None;
}

}  // namespace kestrow
