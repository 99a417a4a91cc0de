#pragma once
// The player's side of a storage chest: the server commands that rearrange a chest
// and move items between it and the inventory, and the drag handlers of the storage
// panel that choose among them. The server accepts a command only while the player's
// head is within the interaction's reach of the chest (distance alone decides, the chest
// need not be under the aim); the drag handlers act on the chest under the aim, which
// is the one the storage panel shows. Every refused command leaves a log line and
// changes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/input/KeyCode.h"
#include "platform/net/RemoteCall.h"

namespace kestrow {

class GameObject;
class Health;
class ItemContainer;
class PlayerInteraction;
class PlayerInventory;
class PlayerLook;

// What the storage commands need of a chest: its slots. The chest itself is a world
// object, built on top of the player.
class StorageSlots {
  public:
    virtual ~StorageSlots() = default;
    virtual ItemContainer& storageSlots() = 0;
};

class PlayerStorageUsage : public NetworkBehaviourNonAlloc {
    using Self = PlayerStorageUsage;

  public:
    Health* health = nullptr;
    PlayerLook* look = nullptr;
    PlayerInteraction* interaction = nullptr;
    PlayerInventory* inventory = nullptr;
    // While one is held, a drag inside the storage splits.
    std::vector<KeyCode> splitKeys{KeyCode::LeftShift, KeyCode::RightShift};

    // Owning client: the chest under the player's aim (the interaction's current
    // target), which the storage panel shows and the drag messages act on; or null.
    GameObject* Target() const;

    // Command bodies (server).
    void SwapStorageStorage(GameObject* storageGameObject, int32_t fromIndex, int32_t toIndex);
    void StorageSplit(GameObject* storageGameObject, int32_t fromIndex, int32_t toIndex);
    void StorageMerge(GameObject* storageGameObject, int32_t fromIndex, int32_t toIndex);
    void SwapInventoryStorage(GameObject* storageGameObject, int32_t inventoryIndex,
                              int32_t storageIndex);
    void MergeInventoryStorage(GameObject* storageGameObject, int32_t inventoryIndex,
                               int32_t storageIndex);
    void MergeStorageInventory(GameObject* storageGameObject, int32_t storageIndex,
                               int32_t inventoryIndex);

    Command<&Self::SwapStorageStorage> CmdSwapStorageStorage{this, "CmdSwapStorageStorage"};
    Command<&Self::StorageSplit> CmdStorageSplit{this, "CmdStorageSplit"};
    Command<&Self::StorageMerge> CmdStorageMerge{this, "CmdStorageMerge"};
    Command<&Self::SwapInventoryStorage> CmdSwapInventoryStorage{this, "CmdSwapInventoryStorage"};
    Command<&Self::MergeInventoryStorage> CmdMergeInventoryStorage{this,
                                                                   "CmdMergeInventoryStorage"};
    Command<&Self::MergeStorageInventory> CmdMergeStorageInventory{this,
                                                                   "CmdMergeStorageInventory"};

    // Drag handlers of the storage panel (owning client), for the chest it shows.
    void OnDragAndDrop_StorageSlot_StorageSlot(GameObject& storage, int32_t from, int32_t to);
    void OnDragAndDrop_InventorySlot_StorageSlot(GameObject& storage, int32_t from, int32_t to);
    void OnDragAndDrop_StorageSlot_InventorySlot(GameObject& storage, int32_t from, int32_t to);

    void Awake() override;

  private:
    // The chest's slots when the command may act on it, else null after a log line.
    ItemContainer* Checked(const char* command, GameObject* storageGameObject,
                           std::initializer_list<int32_t> storageIndices,
                           std::initializer_list<int32_t> inventoryIndices);
    bool SplitKeyHeld();
};

}  // namespace kestrow
