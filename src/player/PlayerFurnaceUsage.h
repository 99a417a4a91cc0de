#pragma once
// The player's side of a furnace: the server commands that move items between the
// inventory and the furnace's ingredient, fuel and result slots, and the drag handlers
// of the furnace panel that choose among them. The server accepts a command only while
// the player's head is within the interaction's reach of the furnace (the furnace need
// not be what the player aims at: distance alone decides); the drag handlers act on the
// furnace the player aims at, which is the one the furnace panel shows. Every command
// that can change the
// ingredient or the fuel cancels the running bake first, even when its move then does
// nothing. A refused command leaves a log line and changes nothing.
#include <cstdint>

#include "core/NetworkBehaviourNonAlloc.h"
#include "items/ItemSlot.h"
#include "platform/net/RemoteCall.h"

namespace kestrow {

class GameObject;
class Health;
class PlayerInteraction;
class PlayerInventory;
class PlayerLook;

// What the furnace commands need of a furnace: its three slots and the cancel. The
// furnace itself is a world object, built on top of the player.
class FurnaceSlots {
  public:
    enum Which { Ingredient = 0, Fuel = 1, Result = 2 };
    virtual ~FurnaceSlots() = default;
    virtual ItemSlot GetSlot(Which which) = 0;
    // Through the replicated fields, so every observer of the furnace sees the change.
    virtual void SetSlot(Which which, const ItemSlot& slot) = 0;
    virtual void CancelBaking() = 0;
};

class PlayerFurnaceUsage : public NetworkBehaviourNonAlloc {
    using Self = PlayerFurnaceUsage;

  public:
    Health* health = nullptr;
    PlayerLook* look = nullptr;
    PlayerInteraction* interaction = nullptr;
    PlayerInventory* inventory = nullptr;

    // Owning client: the furnace under the player's aim (the interaction's current
    // target), which the furnace panel shows and the drag messages act on; or null.
    GameObject* Target() const;

    // Command bodies (server).
    void SwapInventoryFurnaceIngredient(GameObject* furnaceGameObject, int32_t inventoryIndex);
    void SwapInventoryFurnaceFuel(GameObject* furnaceGameObject, int32_t inventoryIndex);
    void MoveFurnaceResultInventory(GameObject* furnaceGameObject, int32_t inventoryIndex);
    void MergeInventoryFurnaceIngredient(GameObject* furnaceGameObject, int32_t inventoryIndex);
    void MergeInventoryFurnaceFuel(GameObject* furnaceGameObject, int32_t inventoryIndex);
    void MergeFurnaceIngredientInventory(GameObject* furnaceGameObject, int32_t inventoryIndex);
    void MergeFurnaceFuelInventory(GameObject* furnaceGameObject, int32_t inventoryIndex);
    void MergeFurnaceResultInventory(GameObject* furnaceGameObject, int32_t inventoryIndex);

    Command<&Self::SwapInventoryFurnaceIngredient> CmdSwapInventoryFurnaceIngredient{
        this, "CmdSwapInventoryFurnaceIngredient"};
    Command<&Self::SwapInventoryFurnaceFuel> CmdSwapInventoryFurnaceFuel{
        this, "CmdSwapInventoryFurnaceFuel"};
    Command<&Self::MoveFurnaceResultInventory> CmdMoveFurnaceResultInventory{
        this, "CmdMoveFurnaceResultInventory"};
    Command<&Self::MergeInventoryFurnaceIngredient> CmdMergeInventoryFurnaceIngredient{
        this, "CmdMergeInventoryFurnaceIngredient"};
    Command<&Self::MergeInventoryFurnaceFuel> CmdMergeInventoryFurnaceFuel{
        this, "CmdMergeInventoryFurnaceFuel"};
    Command<&Self::MergeFurnaceIngredientInventory> CmdMergeFurnaceIngredientInventory{
        this, "CmdMergeFurnaceIngredientInventory"};
    Command<&Self::MergeFurnaceFuelInventory> CmdMergeFurnaceFuelInventory{
        this, "CmdMergeFurnaceFuelInventory"};
    Command<&Self::MergeFurnaceResultInventory> CmdMergeFurnaceResultInventory{
        this, "CmdMergeFurnaceResultInventory"};

    // Drag handlers of the furnace panel (owning client), for the furnace it shows. The
    // furnace side is a single slot; only the inventory index matters.
    void OnDragAndDrop_InventorySlot_FurnaceIngredientSlot(GameObject& furnace, int32_t from,
                                                           int32_t to);
    void OnDragAndDrop_FurnaceIngredientSlot_InventorySlot(GameObject& furnace, int32_t from,
                                                           int32_t to);
    void OnDragAndDrop_InventorySlot_FurnaceFuelSlot(GameObject& furnace, int32_t from, int32_t to);
    void OnDragAndDrop_FurnaceFuelSlot_InventorySlot(GameObject& furnace, int32_t from, int32_t to);
    void OnDragAndDrop_FurnaceResultSlot_InventorySlot(GameObject& furnace, int32_t from,
                                                       int32_t to);

    void Awake() override;

  private:
    FurnaceSlots* Checked(const char* command, GameObject* furnaceGameObject,
                          int32_t inventoryIndex);
    // Swap or merge between the inventory slot and a furnace slot; `cancel` first.
    void Exchange(const char* command, GameObject* object, int32_t inventoryIndex,
                  FurnaceSlots::Which which, bool merge, bool intoFurnace, bool cancel);
    void Drag(GameObject& object, int32_t inventoryIndex, FurnaceSlots::Which which,
              bool intoFurnace);
};

}  // namespace kestrow
