#pragma once
// The player's main item container (10 slots by default) and the hub the
// other containers move items to and from. Beyond the generic inventory it
//   - fills a new or respawned character with its default items;
//   - takes the owner's commands that move, split, merge, use and drop items
//     inside it (checked again on the server, on its own copy);
//   - places dropped items in the world as pick-ups near the player, on a
//     point of the navigation mesh the player can walk to;
//   - drops everything on death, and wears every item by received damage.
// Client side, it turns the slot panel's drags into those commands.
#include <cstdint>
#include <string>
#include <vector>

#include "items/Inventory.h"
#include "items/Item.h"
#include "items/ItemSlot.h"
#include "items/ScriptableItemAndAmount.h"
#include "platform/input/KeyCode.h"
#include "platform/net/RemoteCall.h"

namespace kestrow {

class Entity;
class Player;

class PlayerInventory : public Inventory {
    using Self = PlayerInventory;

  public:
    Player* player = nullptr;
    int32_t size = 10;
    // Slot i of a new or respawned character holds entry i.
    std::vector<ScriptableItemAndAmount> defaultItems;
    // While one is held, a drag inside the inventory or the hotbar splits.
    std::vector<KeyCode> splitKeys{KeyCode::LeftShift, KeyCode::RightShift};
    float dropRadius = 1;
    int32_t dropSolverAttempts = 3;
    // The pick-up for an item whose kind names no drop template of its own,
    // so that no drop ever destroys an item.
    std::string genericDropTemplate = "PickupGeneric";

    // The `size` slots of a new or respawned character: the defaults in
    // order, then fully empty slots.
    std::vector<ItemSlot> DefaultSlots() const;

    // Server: a pick-up holding `amount` of `item` near the player. False,
    // with an error logged, when no pick-up could be made.
    bool DropItem(const Item& item, int32_t amount);
    // Server: the slot's whole stack as a pick-up; the slot keeps its item
    // fields with amount 0. A slot whose drop failed keeps its items.
    void DropItemAndClearSlot(int32_t index);
    // Server, on death: every non-empty slot, in index order, as its own pick-up.
    void OnDeath();
    // Server, on respawn: the whole inventory becomes the defaults again.
    void OnRespawn();
    // Server: every held item loses `damage` durability (clamped).
    void OnReceivedDamage(Entity* attacker, int32_t damage);

    // Bodies of the owner's commands. A slot index outside the list is
    // refused with a warning; a dead player or a move the rules do not allow
    // is ignored silently, as in normal play a late click may cause it.
    void SwapInventoryInventory(int32_t fromIndex, int32_t toIndex);
    void InventorySplit(int32_t fromIndex, int32_t toIndex);
    void InventoryMerge(int32_t fromIndex, int32_t toIndex);
    void UseItem(int32_t index);
    void DropItemCommand(int32_t index);
    // Rounds from one inventory slot into a ranged weapon in another (see
    // PlayerReloading).
    void ReloadWeaponInInventory(int32_t ammoIndex, int32_t weaponIndex);
    Command<&Self::SwapInventoryInventory> CmdSwapInventoryInventory{this,
                                                                     "CmdSwapInventoryInventory"};
    Command<&Self::InventorySplit> CmdInventorySplit{this, "CmdInventorySplit"};
    Command<&Self::InventoryMerge> CmdInventoryMerge{this, "CmdInventoryMerge"};
    Command<&Self::UseItem> CmdUseItem{this, "CmdUseItem"};
    Command<&Self::DropItemCommand> CmdDropItem{this, "CmdDropItem"};
    Command<&Self::ReloadWeaponInInventory> CmdReloadWeaponInInventory{
        this, "CmdReloadWeaponInInventory"};

    // Every observer, the owner included: the used item's own effects.
    void UsedItem(Item item);
    ClientRpc<&Self::UsedItem> RpcUsedItem{this, "RpcUsedItem"};

    // Client: the panel's drags between two inventory slots and out of the panel.
    void OnDragAndDropInventoryInventory(int32_t fromIndex, int32_t toIndex);
    void OnDragAndClearInventory(int32_t index);
    // Whether a split key is held on this client.
    bool SplitKeyHeld() const;

    // A default entry written with amount 0 means one; the drag handlers.
    void Awake() override;

  private:
    bool Alive() const;
    bool ValidIndex(const char* command, int32_t index);
    bool ValidPair(const char* command, int32_t fromIndex, int32_t toIndex);
};

}  // namespace kestrow
