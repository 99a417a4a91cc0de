/*
 * Runs a bake cycle that the server steps once a frame: Update waits while network time is before
 * bakeTimeEnd, then finishes the bake held in currentBake, or looks for a recipe when there is
 * none. StartBaking sets that pointer and both times; FinishBaking and CancelBaking clear it. The
 * slots are synced values, so a change copies one out, edits the copy and assigns it back. A
 * registry per world maps names to furnaces, and a furnace whose load fails is taken out of it.
 */
#include "level/Furnace.h"

#include "items/FurnaceRecipe.h"
#include "items/Item.h"
#include "items/ItemCodec.h"
#include "items/ScriptableItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkTime.h"
#include "player/Player.h"

namespace kestrow {

KESTROW_COMPONENT(Furnace) {
    type.Base<NetworkBehaviour>();
}

Furnace::Registry& Furnace::registry(World& world) {
    return world.registry<Registry>();
}

// Compares the pointer as well as the name: a second furnace under a taken name does not count as
// registered, so its OnDestroy leaves the first one's entry alone.
bool Furnace::registered() {
    auto& all = furnaces(world());
    auto it = all.find(name());
    return it != all.end() && it->second == this;
}

bool Furnace::OnServer(const char* operation) {
    if (isServer()) return true;
    world().log().Warning(std::string(operation) + " called on a client");
    return false;
}

void Furnace::OnStartServer() {
    Registry& r = registry(world());
    if (r.furnaces.contains(name())) {
        world().log().Warning("A Furnace with name " + name() +
                              " already exists. Use a different name for each Furnace, "
                              "otherwise it won't be saved to the Database.");
        return;
    }
    if (!r.load) return;  // no database in this world: a furnace that is never saved
    // Entered before the load, so registered() already holds while the slots are being filled.
    r.furnaces[name()] = this;
    if (!r.load(*this)) r.furnaces.erase(name());
}

void Furnace::OnDestroy() {
    if (registered()) furnaces(world()).erase(name());
}

void Furnace::OnInteractClient(Player& player) {
    if (!isClient()) {
        world().log().Warning("OnInteractClient called on the server");
        return;
    }
    if (auto& open = registry(world()).open) open(*this, player);
}

void Furnace::OnInteractServer(Player&) {
    OnServer("OnInteractServer");
}

bool Furnace::IsBaking() {
    return NetworkTime::Now(world()) < bakeTimeEnd.get();
}

bool Furnace::StartBaking(const FurnaceRecipe& recipe) {
    if (!OnServer("StartBaking")) return false;
    const ItemSlot& result = resultSlot.get();
    // With a maxStack of 20, a slot with 19 of the recipe's result passes and one with 20 is
    // refused. An empty slot passes whatever item it still names.
    if (result.amount > 0 &&
        (result.item.TryData() != recipe.result || result.amount >= recipe.result->maxStack))
        return false;
    currentBake = &recipe;
    const double now = NetworkTime::Now(world());
    bakeTimeStart = now;
    bakeTimeEnd = now + recipe.bakingTime;
    return true;
}

void Furnace::FinishBaking() {
    if (!OnServer("FinishBaking") || !currentBake) return;
    ItemSlot ingredient = ingredientSlot.get();
    ingredient.DecreaseAmount(1);
    ingredientSlot = ingredient;
    ItemSlot fuel = fuelSlot.get();
    fuel.DecreaseAmount(1);
    fuelSlot = fuel;
    ItemSlot result = resultSlot.get();
    if (result.amount > 0 && result.item.TryData() == currentBake->result)
        result.IncreaseAmount(1);
    else
        result = ItemSlot{Item(*currentBake->result), 1};
    resultSlot = result;
    currentBake = nullptr;
}

void Furnace::CancelBaking() {
    if (!OnServer("CancelBaking")) return;
    // With no bake left to finish, the next Update yields no result; ingredient and fuel stay as
    // they are.
    currentBake = nullptr;
    bakeTimeEnd = NetworkTime::Now(world());
}

ItemSlot Furnace::GetSlot(Which which) {
    return which == Ingredient ? ingredientSlot.get()
           : which == Fuel     ? fuelSlot.get()
                               : resultSlot.get();
}

void Furnace::SetSlot(Which which, const ItemSlot& slot) {
    (which == Ingredient ? ingredientSlot : which == Fuel ? fuelSlot : resultSlot).Set(slot);
}

void Furnace::Update() {
    if (!isServer()) return;
    if (IsBaking()) return;
    if (currentBake) {
        // Returns without refreshing the remembered slots. If 3 ingredients were remembered and 2
        // are left, the next frame sees a change and can start the next bake.
        FinishBaking();
        return;
    }
    const ItemSlot& ingredient = ingredientSlot.get();
    const ItemSlot& fuel = fuelSlot.get();
    // Only a change starts a bake: a start refused by the result slot is not retried
    // every frame, and a finished bake changes the amounts, so the next one follows.
    if (ingredient.amount > 0 && fuel.amount > 0 &&
        (ingredient != lastIngredientSlot || fuel != lastFuelSlot)) {
        if (const FurnaceRecipe* recipe = FurnaceRecipe::Find(ingredient, fuel))
            StartBaking(*recipe);
    }
    lastIngredientSlot = ingredientSlot.get();
    lastFuelSlot = fuelSlot.get();
}

}  // namespace kestrow
