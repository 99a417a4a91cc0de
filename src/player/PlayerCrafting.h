#pragma once
// Crafting from the player's inventory: the owning client keeps which inventory slots
// the player dragged into the six ingredient slots of the crafting panel and how the
// last craft went; the server runs CmdCraft, which takes the recipe's ingredients, rolls
// its probability and on success adds one result item, and answers the owner either
// way. A refused command gets no answer (only a log line on the server); the owner then
// leaves InProgress by itself after `answerTimeout` seconds, so the panel never stays
// blocked.
#include <cstdint>
#include <string>
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"
#include "items/CraftingRecipe.h"
#include "platform/net/RemoteCall.h"

namespace kestrow {

class Health;
class Inventory;

enum class CraftingState : uint8_t { None = 0, InProgress = 1, Success = 2, Failed = 3 };

class PlayerCrafting : public NetworkBehaviourNonAlloc {
    using Self = PlayerCrafting;

  public:
    Health* health = nullptr;
    Inventory* inventory = nullptr;
    // Owning client: per ingredient slot of the panel the chosen inventory index, or -1.
    std::vector<int32_t> indices = std::vector<int32_t>(CraftingRecipe::recipeSize, -1);
    CraftingState craftingState = CraftingState::None;
    float answerTimeout = 2;  // seconds an owner waits for the server's answer

    // Server: the body of CmdCraft.
    void Craft(std::string recipeName, std::vector<int32_t> indices);
    Command<&Self::Craft> CmdCraft{this, "CmdCraft"};

    void CraftingSuccess();
    void CraftingFailed();
    TargetRpc<&Self::CraftingSuccess> TargetCraftingSuccess{this, "TargetCraftingSuccess"};
    TargetRpc<&Self::CraftingFailed> TargetCraftingFailed{this, "TargetCraftingFailed"};

    // Owning client: what the panel's craft button does. Sends CmdCraft with the valid
    // chosen indices in order and waits for the answer; false when nothing was sent.
    bool TryCraft(const CraftingRecipe& recipe);

    // Drag handlers of the crafting panel (owning client); blocked while InProgress.
    void OnDragAndDrop_InventorySlot_CraftingIngredientSlot(int32_t inventoryIndex,
                                                            int32_t ingredientIndex);
    void OnDragAndDrop_CraftingIngredientSlot_CraftingIngredientSlot(int32_t from, int32_t to);
    void OnDragAndClear_CraftingIngredientSlot(int32_t ingredientIndex);

    // The slot framework's drag messages reach the three handlers above.
    void Awake() override;
    void Update() override;

  private:
    // Why the server refuses the command, or empty when it may craft.
    std::string Refusal(const std::string& recipeName, const std::vector<int32_t>& chosen,
                        const CraftingRecipe*& recipe) const;
    bool Inside(int32_t ingredientIndex) const;

    double inProgressSince_ = 0;
};

}  // namespace kestrow
