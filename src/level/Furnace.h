#pragma once
// A furnace in the scene: an ingredient, a fuel and a result slot. Whenever ingredient
// and fuel form a furnace recipe and the result slot can take its result, the server
// bakes for the recipe's time; then one ingredient and one fuel are used up and one
// result is added, and the next bake starts on its own while both last. A player's
// change to the ingredient or the fuel cancels the running bake (PlayerFurnaceUsage).
// Like a storage, its unique object name is its key in the database.
#include <functional>
#include <map>
#include <string>

#include "core/NetworkBehaviourNonAlloc.h"
#include "items/ItemCodec.h"
#include "items/ItemSlot.h"
#include "platform/net/SyncVar.h"
#include "player/Interactable.h"
#include "player/PlayerFurnaceUsage.h"

namespace kestrow {

class FurnaceRecipe;
class World;

class Furnace : public NetworkBehaviourNonAlloc, public Interactable, public FurnaceSlots {
  public:
    SyncVar<ItemSlot> ingredientSlot{this};  // 0x1
    SyncVar<ItemSlot> fuelSlot{this};        // 0x2
    SyncVar<ItemSlot> resultSlot{this};      // 0x4
    SyncVar<double> bakeTimeStart{this};     // 0x8, network time
    SyncVar<double> bakeTimeEnd{this};       // 0x10, network time; 0 before the first bake

    // Server only: the two slots as they were in the last idle frame, and the running bake.
    ItemSlot lastIngredientSlot;
    ItemSlot lastFuelSlot;
    const FurnaceRecipe* currentBake = nullptr;

    struct Registry {
        std::map<std::string, Furnace*> furnaces;
        // Fills a starting furnace's slots; false when they could not be read (the furnace
        // then stays unregistered, so no save overwrites the stored ones).
        std::function<bool(Furnace&)> load;
        std::function<void(Furnace&, Player&)> open;  // client: shows the furnace panel
        const void* openOwner = nullptr;              // who set `open`, so only it clears it again
    };
    static Registry& registry(World& world);
    static std::map<std::string, Furnace*>& furnaces(World& world) {
        return registry(world).furnaces;
    }
    bool registered();

    std::string GetInteractionText() override { return "Furnace"; }
    void OnInteractClient(Player& player) override;
    void OnInteractServer(Player& player) override;

    bool IsBaking();
    // Server: false when the result slot holds another item or a full stack of the result.
    bool StartBaking(const FurnaceRecipe& recipe);
    void FinishBaking();
    // Server: ends the running bake now, without a result.
    void CancelBaking() override;

    ItemSlot GetSlot(Which which) override;
    void SetSlot(Which which, const ItemSlot& slot) override;

    void OnStartServer() override;
    void OnDestroy() override;
    void Update() override;

  private:
    bool OnServer(const char* operation);
};

}  // namespace kestrow
