/*
 * Does at most one chore per interval for the local player: a craft if the inventory allows one,
 * otherwise a single move between the inventory and a chest. Craft returns true once it has laid
 * out a recipe, even when TryCraft declines, so the chest gets its turn only when crafting is off,
 * already in progress or impossible with what is carried.
 */
#include "app/BotChores.h"

#include <algorithm>
#include <vector>

#include "items/CraftingRecipe.h"
#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "level/Storage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/PlayerStorageUsage.h"

namespace kestrow {

namespace {

// One inventory slot per ingredient, each holding enough fresh items of it (the server
// takes only those); empty when the inventory does not make the recipe.
std::vector<int32_t> Choose(const CraftingRecipe& recipe, const PlayerInventory& inventory) {
    std::vector<int32_t> chosen;
    for (const ScriptableItemAndAmount& ingredient : recipe.ingredients) {
        if (!ingredient.item || ingredient.amount <= 0) continue;
        const Item fresh(*ingredient.item);
        int32_t found = -1;
        // A slot serves one ingredient only. If two ingredients ask for the same item, stacks in
        // slots 0 and 3 give {0, 3}, while a single large stack in slot 0 fails the recipe.
        for (int32_t i = 0; i < inventory.slots.size() && found < 0; ++i) {
            const ItemSlot& slot = inventory.slots[i];
            if (slot.item == fresh && slot.amount >= ingredient.amount &&
                std::find(chosen.begin(), chosen.end(), i) == chosen.end())
                found = i;
        }
        if (found < 0) return {};
        chosen.push_back(found);
    }
    // A recipe whose ingredients were all skipped also ends up empty here, and Craft passes over
    // it.
    return chosen;
}

int32_t FirstSlot(const SyncListItemSlot& slots, bool empty) {
    for (int32_t i = 0; i < slots.size(); ++i)
        if ((slots[i].amount <= 0) == empty) return i;
    return -1;
}

}  // namespace

void BotChores::Update(World& world, double now) {
    if (now < next_) return;
    next_ = now + interval;
    Player* player = Player::localPlayer(world);
    if (!player) return;
    if (!crafts || !Craft(*player)) UseChest(*player);
}

bool BotChores::Craft(Player& player) {
    PlayerCrafting* crafting = player.crafting;
    if (!crafting || !player.inventory || crafting->craftingState == CraftingState::InProgress)
        return false;
    for (const auto& recipe : CraftingRecipe::dictCrafting().all()) {
        std::vector<int32_t> chosen = Choose(*recipe, *player.inventory);
        // Room for the result is judged with the ingredients still in the inventory, so a full one
        // can rule out a recipe.
        if (chosen.empty() || !player.inventory->CanAdd(Item(*recipe->result), 1)) continue;
        // Every crafting slot is cleared first, so nothing left from an earlier recipe mixes with
        // the chosen items.
        for (int32_t i = 0; i < static_cast<int32_t>(crafting->indices.size()); ++i)
            crafting->OnDragAndClear_CraftingIngredientSlot(i);
        for (size_t k = 0; k < chosen.size(); ++k)
            crafting->OnDragAndDrop_InventorySlot_CraftingIngredientSlot(chosen[k],
                                                                         static_cast<int32_t>(k));
        if (crafting->TryCraft(*recipe)) ++craftsSent_;
        return true;
    }
    return false;
}

bool BotChores::UseChest(Player& player) {
    PlayerStorageUsage* usage = player.storageUsage;
    if (!usage || !usage->look || !usage->interaction || !player.inventory) return false;
    // The nearest chest within reach, which is the interaction's.
    const Vector3 head = usage->look->headPosition();
    Storage* chest = nullptr;
    // Starting from the range makes it the limit as well: a chest exactly at the range still
    // counts, and of two equally near the later one wins.
    float nearest = usage->interaction->range;
    for (Storage* candidate : Storage::enabled(player.world())) {
        const float distance = math::Distance(head, candidate->transform().position());
        if (distance <= nearest) {
            nearest = distance;
            chest = candidate;
        }
    }
    if (!chest) return false;
    const SyncListItemSlot& inventory = player.inventory->slots;
    const bool put = putNext_;
    // Flipped before the slots are checked, so an attempt that finds nothing to move still gives
    // the next one the other direction; otherwise an empty inventory would keep the bot from ever
    // taking anything out.
    putNext_ = !putNext_;
    const int32_t from = FirstSlot(put ? inventory : chest->slots, false);
    const int32_t to = FirstSlot(put ? chest->slots : inventory, true);
    if (from < 0 || to < 0) return false;
    if (put)
        usage->OnDragAndDrop_InventorySlot_StorageSlot(chest->gameObject(), from, to);
    else
        usage->OnDragAndDrop_StorageSlot_InventorySlot(chest->gameObject(), from, to);
    ++chestMovesSent_;
    return true;
}

}  // namespace kestrow
