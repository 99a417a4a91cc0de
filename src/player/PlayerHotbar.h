#pragma once
// The player's row of quick-access slots (10 by default) and which one is in
// the hand. It turns presses of the primary button into item use: predicted at
// once on the pressing pure client, checked again and applied by the server,
// replayed by every other observer. It also holds the server commands that
// select a slot, move and drop hotbar items, wears its items when the player
// is hurt, and adds the held weapon's damage to the player's attack.
//
// Sides: the use trigger and the wheel run for the local player; the commands
// and OnReceivedDamage on the server; the held model on every peer, the
// server included (projectiles leave from its muzzle).
#include <cstdint>
#include <vector>

#include "items/ItemContainer.h"
#include "items/ItemSlot.h"
#include "platform/engine/MathUtil.h"
#include "platform/input/KeyCode.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncVar.h"
#include "player/HotbarModelLocation.h"
#include "vitals/ICombatBonus.h"

namespace kestrow {

class AudioSource;
class Entity;
class Health;
class MeleeWeaponItem;
class Player;
class PlayerEquipment;
class PlayerInventory;
class PlayerLook;
class PlayerMovement;
class PlayerReloading;
class ScriptableItem;
class Transform;
class UsableItem;

class PlayerHotbar : public ItemContainer, public ICombatBonus {
    using Self = PlayerHotbar;

  public:
    Player* player = nullptr;
    AudioSource* audioSource = nullptr;
    Health* health = nullptr;
    PlayerInventory* inventory = nullptr;
    PlayerEquipment* equipment = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerReloading* reloading = nullptr;
    PlayerLook* look = nullptr;
    int32_t size = 10;
    // A new character's hotbar holds one of item i in slot i.
    std::vector<const ScriptableItem*> defaultItems;
    // Key i selects or uses slot i.
    std::vector<KeyCode> keys{KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
                              KeyCode::Alpha5, KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8,
                              KeyCode::Alpha9, KeyCode::Alpha0};
    // The selected slot (dirty bit 0x1).
    SyncVar<int32_t> selection{this, &Self::OnSelectionChanged};
    // What the player fights with while the selected slot is empty.
    const ScriptableItem* hands = nullptr;
    // Body places for the models of the items not in the hand.
    std::vector<HotbarModelLocation> modelLocations;

    // The `size` slots of a new character: one of each default, then empty slots.
    std::vector<ItemSlot> DefaultSlots() const;

    // The usable kind in slot `index`, or the hands for an empty slot (null when
    // the slot holds something that is not usable, which only stored data can do).
    const UsableItem* GetUsableItemOrHands(int32_t index) const;
    const UsableItem* GetCurrentUsableItemOrHands() const;
    // The hands never wear out.
    bool IsHandsOrItemWithValidDurability(int32_t slotIndex) const;
    static bool IsAllowedOnHotbar(const Item& item);
    static bool IsAllowedOnHotbar(const ItemSlot& slot);

    // The held weapon's damage (whatever its durability), else 0.
    int32_t GetDamageBonus() override;
    int32_t GetDefenseBonus() override { return 0; }

    // Server: every non-empty slot's item loses `damage` durability, down to 0.
    void OnReceivedDamage(Entity* attacker, int32_t damage);
    // Server: the slot's whole stack as a pick-up near the player; a slot whose
    // drop failed keeps its items.
    void DropItemAndClearSlot(int32_t index);
    // Server, on death: every non-empty slot, in index order. Nothing comes back
    // on respawn.
    void OnDeath();

    // Client, local player: checks and sends a use of the selected slot.
    void TryUseItem(const UsableItem& itemData, bool buttonWentDown);
    // Every observer but the predicting pure client: the use's effects.
    void OnUsedItem(const UsableItem& itemData, const Vector3& lookAt);
    // Clients: how many uses the server has confirmed to this copy (its
    // RpcUsedItem, which the predicting pure client otherwise ignores) and
    // the last one's kind. What must follow the server's word, not the
    // press (the held item's motion), counts these.
    uint32_t confirmedUses() const { return confirmedUses_; }
    const UsableItem* lastConfirmedUse() const { return lastConfirmedUse_; }

    // Bodies of the commands, on the server.
    void Select(int32_t index);
    void SwapHotbarHotbar(int32_t fromIndex, int32_t toIndex);
    void HotbarSplit(int32_t fromIndex, int32_t toIndex);
    void HotbarMerge(int32_t fromIndex, int32_t toIndex);
    void SwapInventoryHotbar(int32_t inventoryIndex, int32_t hotbarIndex);
    void MergeInventoryHotbar(int32_t inventoryIndex, int32_t hotbarIndex);
    void MergeHotbarInventory(int32_t hotbarIndex, int32_t inventoryIndex);
    void UseItem(int32_t index, Vector3 lookAt);
    void UsedItem(int32_t itemNameHash, Vector3 lookAt);
    void DropItemCommand(int32_t index);

    Command<&Self::Select> CmdSelect{this, "CmdSelect"};
    Command<&Self::SwapHotbarHotbar> CmdSwapHotbarHotbar{this, "CmdSwapHotbarHotbar"};
    Command<&Self::HotbarSplit> CmdHotbarSplit{this, "CmdHotbarSplit"};
    Command<&Self::HotbarMerge> CmdHotbarMerge{this, "CmdHotbarMerge"};
    Command<&Self::SwapInventoryHotbar> CmdSwapInventoryHotbar{this, "CmdSwapInventoryHotbar"};
    Command<&Self::MergeInventoryHotbar> CmdMergeInventoryHotbar{this, "CmdMergeInventoryHotbar"};
    Command<&Self::MergeHotbarInventory> CmdMergeHotbarInventory{this, "CmdMergeHotbarInventory"};
    Command<&Self::UseItem> CmdUseItem{this, "CmdUseItem"};
    Command<&Self::DropItemCommand> CmdDropItem{this, "CmdDropItem"};
    ClientRpc<&Self::UsedItem> RpcUsedItem{this, "RpcUsedItem"};

    // Drag and drop on the owning client, decided on its copies of the slots
    // (the server checks again): merge equal stacks, reload a weapon with the
    // ammunition dropped on it, split while a split key is held, else swap;
    // nothing for a non-usable item going onto the hotbar or swapping off it.
    void OnDragAndDropHotbarHotbar(int32_t fromIndex, int32_t toIndex);
    void OnDragAndDropInventoryHotbar(int32_t inventoryIndex, int32_t hotbarIndex);
    void OnDragAndDropHotbarInventory(int32_t hotbarIndex, int32_t inventoryIndex);
    void OnDragAndClearHotbar(int32_t index);

    // Clients: every non-empty slot's model at the first free place that takes
    // its category, hidden for the selected slot (it is in the hand).
    void RefreshBodyModels();

    // What the key of slot `index` does, from the local player (the hotbar panel's
    // number keys, a bot's pick): select the slot, or use a directly used item at the
    // aim point; nothing for a slot of an item that cannot be used, or while reloading.
    void PressSlotKey(int32_t index);

    void Awake() override;
    void OnStartClient() override;
    void Update() override;

  private:
    bool Alive() const;
    bool ValidIndex(int32_t index) const { return index >= 0 && index < slots.size(); }
    bool MayUse() const;
    bool MayMove(int32_t hotbarIndex) const;
    bool MayMoveWithInventory(int32_t inventoryIndex, int32_t hotbarIndex) const;
    bool SplitKeyHeld() const;
    void OnSelectionChanged(int32_t oldValue, int32_t newValue);
    void OnSlotChanged(const ItemSlot& oldSlot, const ItemSlot& newSlot);
    void RefreshHeldModel();

    // What the held item's kind depends on: the selection, the kind in that
    // slot (its hash, 0 when empty), the hands and the definitions in use.
    struct HeldKey {
        int32_t selection = -1;
        int32_t kind = 0;
        bool empty = true;
        const ScriptableItem* hands = nullptr;
        const void* registry = nullptr;
        bool built = false;
        bool operator==(const HeldKey&) const = default;
    };
    HeldKey CurrentHeldKey() const;

    // The held kind is asked for several times a frame (shoulders, zoom,
    // building, attacks); it is looked up again only when its key changes.
    uint32_t confirmedUses_ = 0;
    const UsableItem* lastConfirmedUse_ = nullptr;

    mutable HeldKey usableKey_{};
    mutable bool usableKnown_ = false;
    mutable const UsableItem* usable_ = nullptr;
    // The held model is refreshed only when the kind, the mount or the model
    // found there changes (so one destroyed from elsewhere comes back).
    HeldKey modelKey_{};
    const Transform* modelMount_ = nullptr;
    const Transform* modelShown_ = nullptr;
    bool modelKnown_ = false;
};

}  // namespace kestrow
