/*
 * Turns drags on the storage panel into commands and carries those commands out on the server. A
 * drag message enters through the routes set up in Awake, is bound to the chest that Target finds,
 * and its handler picks a merge, split or swap from the local slot contents and sends one command.
 * On the server the command body first goes through Checked, which either refuses or hands back
 * the chest's container. The body then lets a SlotMoves rule work out both slots and writes them
 * back.
 */
#include "player/PlayerStorageUsage.h"

#include <algorithm>
#include <array>

#include "items/ItemContainer.h"
#include "items/SlotMoves.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Interactable.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/UnsavedTransfers.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerStorageUsage) {
    type.Base<NetworkBehaviour>();
    type.Ref("health", &PlayerStorageUsage::health);
    type.Ref("look", &PlayerStorageUsage::look);
    type.Ref("interaction", &PlayerStorageUsage::interaction);
    type.Ref("inventory", &PlayerStorageUsage::inventory);
    type.Field("splitKeys", &PlayerStorageUsage::splitKeys);
}

namespace {

// Indices arrive signed from the client, so a negative one has to be caught as well as one past
// the end. With 10 slots, 0 to 9 pass; an empty container accepts no index.
bool Inside(int32_t index, int size) {
    return index >= 0 && index < size;
}

// Folds a null object and an object without slots into one null result, so callers need a single
// test.
StorageSlots* StorageOf(GameObject* object) {
    return object ? object->GetComponent<StorageSlots>() : nullptr;
}

}  // namespace

// The one gate in front of every command body. The order matters: the chest and the player's
// components are tested before the distance line dereferences them, the indices before a body uses
// them, and the transfer is noted last so that a refused command leaves no link behind.
ItemContainer* PlayerStorageUsage::Checked(const char* command, GameObject* storageGameObject,
                                           std::initializer_list<int32_t> storageIndices,
                                           std::initializer_list<int32_t> inventoryIndices) {
    auto refuse = [&](const std::string& why) -> ItemContainer* {
        LogForOwner(LogLevel::Warning,
                    std::string(command) + " refused for " + name() + ": " + why);
        return nullptr;
    };
    StorageSlots* storage = StorageOf(storageGameObject);
    if (!storage) return refuse("no storage");
    if (!look || !health || !inventory || !interaction) return refuse("the player is incomplete");
    const float distance =
        math::Distance(look->headPosition(), storageGameObject->transform().position());
    // Exactly at the range still counts as in reach. The negated form also refuses a distance that
    // is not a number, which a plain greater-than test would let through.
    if (!(distance <= interaction->range)) return refuse("the storage is out of reach");
    if (health->current() <= 0) return refuse("dead players cannot move items");
    ItemContainer& slots = storage->storageSlots();
    for (int32_t i : storageIndices)
        if (!Inside(i, slots.slots.size())) return refuse("no storage slot " + std::to_string(i));
    for (int32_t i : inventoryIndices)
        if (!Inside(i, inventory->slots.size()))
            return refuse("no inventory slot " + std::to_string(i));
    // Two storage indices come only from the commands that move within the chest. A pair such as
    // {3, 3} would write both results into one slot, the second replacing the first. A move
    // between chest slot 3 and inventory slot 3 is fine, since those indices come in separate
    // lists.
    if (storageIndices.size() == 2 && *storageIndices.begin() == *(storageIndices.begin() + 1))
        return refuse("a slot cannot move onto itself");
    // Only commands that touch the inventory name an inventory index, so rearranging a chest links
    // nobody to it. The note is made before the body runs, so a merge that then turns out not to
    // apply still leaves the link.
    if (inventoryIndices.size() > 0)
        UnsavedTransfers::Of(world()).Note(name(), UnsavedTransfers::Kind::Storage,
                                           storageGameObject->name());
    return &slots;
}

void PlayerStorageUsage::SwapStorageStorage(GameObject* object, int32_t from, int32_t to) {
    ItemContainer* storage = Checked("CmdSwapStorageStorage", object, {from, to}, {});
    if (!storage) return;
    // Both results are worked out before the first write, so writing the from slot cannot affect
    // what goes into the to slot. The source half belongs to the first argument's slot and the
    // target half to the second's.
    SlotPair moved = SlotMoves::Swap(storage->slots[from], storage->slots[to]);
    storage->slots.Set(from, moved.source);
    storage->slots.Set(to, moved.target);
}

void PlayerStorageUsage::StorageSplit(GameObject* object, int32_t from, int32_t to) {
    ItemContainer* storage = Checked("CmdStorageSplit", object, {from, to}, {});
    if (!storage) return;
    // The server decides anew whether a split applies. When it does not, because the slots differ
    // from what the client saw, the result is empty and neither slot is written.
    if (auto moved = SlotMoves::Split(storage->slots[from], storage->slots[to])) {
        storage->slots.Set(from, moved->source);
        storage->slots.Set(to, moved->target);
    }
}

void PlayerStorageUsage::StorageMerge(GameObject* object, int32_t from, int32_t to) {
    ItemContainer* storage = Checked("CmdStorageMerge", object, {from, to}, {});
    if (!storage) return;
    if (auto moved = SlotMoves::Merge(storage->slots[from], storage->slots[to])) {
        storage->slots.Set(from, moved->source);
        storage->slots.Set(to, moved->target);
    }
}

void PlayerStorageUsage::SwapInventoryStorage(GameObject* object, int32_t inventoryIndex,
                                              int32_t storageIndex) {
    // Each index goes into the list that is checked against its own container's size. Checked
    // takes the storage list first, the reverse of this method's parameter order.
    ItemContainer* storage =
        Checked("CmdSwapInventoryStorage", object, {storageIndex}, {inventoryIndex});
    if (!storage) return;
    SlotPair moved =
        SlotMoves::Swap(inventory->slots[inventoryIndex], storage->slots[storageIndex]);
    inventory->slots.Set(inventoryIndex, moved.source);
    storage->slots.Set(storageIndex, moved.target);
}

void PlayerStorageUsage::MergeInventoryStorage(GameObject* object, int32_t inventoryIndex,
                                               int32_t storageIndex) {
    ItemContainer* storage =
        Checked("CmdMergeInventoryStorage", object, {storageIndex}, {inventoryIndex});
    if (!storage) return;
    // The inventory slot is the source here, so its stack flows into the chest.
    // MergeStorageInventory is the same step in the other direction.
    if (auto moved =
            SlotMoves::Merge(inventory->slots[inventoryIndex], storage->slots[storageIndex])) {
        inventory->slots.Set(inventoryIndex, moved->source);
        storage->slots.Set(storageIndex, moved->target);
    }
}

void PlayerStorageUsage::MergeStorageInventory(GameObject* object, int32_t storageIndex,
                                               int32_t inventoryIndex) {
    ItemContainer* storage =
        Checked("CmdMergeStorageInventory", object, {storageIndex}, {inventoryIndex});
    if (!storage) return;
    // Source and target trade places compared with MergeInventoryStorage, and so do the index
    // parameters; mixing them up would address the wrong container.
    if (auto moved =
            SlotMoves::Merge(storage->slots[storageIndex], inventory->slots[inventoryIndex])) {
        storage->slots.Set(storageIndex, moved->source);
        inventory->slots.Set(inventoryIndex, moved->target);
    }
}

GameObject* PlayerStorageUsage::Target() const {
    Interactable* aimed = interaction ? interaction->current() : nullptr;
    // An Interactable gives no direct way to its object here, so the cast goes through the
    // networked side. Casting null yields null, which lets a missing interaction, nothing aimed at
    // and a target that is not networked all end in the same test.
    auto* networked = dynamic_cast<NetworkBehaviour*>(aimed);
    if (!networked || !networked->gameObject().GetComponent<StorageSlots>()) return nullptr;
    return &networked->gameObject();
}

void PlayerStorageUsage::Awake() {
    using Pair = std::array<int, 2>;
    // Wraps a drag handler so that the chest is looked up when the message arrives, not when the
    // route is made. If no chest is under the aim by then, the drag is dropped. The pair holds the
    // from index first and the to index second.
    auto route = [this](void (Self::*handler)(GameObject&, int32_t, int32_t)) {
        return [this, handler](const Pair& p) {
            if (GameObject* storage = Target()) (this->*handler)(*storage, p[0], p[1]);
        };
    };
    HandleMessage<Pair>("OnDragAndDrop_StorageSlot_StorageSlot",
                        route(&Self::OnDragAndDrop_StorageSlot_StorageSlot));
    HandleMessage<Pair>("OnDragAndDrop_InventorySlot_StorageSlot",
                        route(&Self::OnDragAndDrop_InventorySlot_StorageSlot));
    HandleMessage<Pair>("OnDragAndDrop_StorageSlot_InventorySlot",
                        route(&Self::OnDragAndDrop_StorageSlot_InventorySlot));
}

bool PlayerStorageUsage::SplitKeyHeld() {
    // Without an input service no key counts as held, so a drag that cannot merge becomes a swap.
    const InputService* input = world().service<InputService>();
    return input && std::any_of(splitKeys.begin(), splitKeys.end(),
                                [&](KeyCode key) { return input->GetKey(key); });
}

// The client decides by its copy of the slots; the server checks again against its own.
void PlayerStorageUsage::OnDragAndDrop_StorageSlot_StorageSlot(GameObject& object, int32_t from,
                                                               int32_t to) {
    StorageSlots* storage = StorageOf(&object);
    if (!storage) return;
    const auto& slots = storage->storageSlots().slots;
    if (!Inside(from, slots.size()) || !Inside(to, slots.size())) return;
    // Merging is tried before the split keys are read. Dragging slot 2 onto a matching stack in
    // slot 5 merges even with a split key down; the key matters only when the two slots cannot
    // merge.
    if (SlotMoves::CanMerge(slots[from], slots[to]))
        CmdStorageMerge(&object, from, to);
    else if (SplitKeyHeld())
        CmdStorageSplit(&object, from, to);
    else
        CmdSwapStorageStorage(&object, from, to);
}

void PlayerStorageUsage::OnDragAndDrop_InventorySlot_StorageSlot(GameObject& object, int32_t from,
                                                                 int32_t to) {
    StorageSlots* storage = StorageOf(&object);
    if (!storage || !inventory) return;
    const auto& slots = storage->storageSlots().slots;
    if (!Inside(from, inventory->slots.size()) || !Inside(to, slots.size())) return;
    // No split is offered between the containers, so whatever cannot merge is swapped.
    if (SlotMoves::CanMerge(inventory->slots[from], slots[to]))
        CmdMergeInventoryStorage(&object, from, to);
    else
        CmdSwapInventoryStorage(&object, from, to);
}

void PlayerStorageUsage::OnDragAndDrop_StorageSlot_InventorySlot(GameObject& object, int32_t from,
                                                                 int32_t to) {
    StorageSlots* storage = StorageOf(&object);
    if (!storage || !inventory) return;
    const auto& slots = storage->storageSlots().slots;
    if (!Inside(from, slots.size()) || !Inside(to, inventory->slots.size())) return;
    // One swap command serves both directions and takes the inventory index first, hence the
    // reversed arguments: dragging chest slot 4 onto inventory slot 1 sends 1, then 4.
    if (SlotMoves::CanMerge(slots[from], inventory->slots[to]))
        CmdMergeStorageInventory(&object, from, to);
    else
        CmdSwapInventoryStorage(&object, to, from);
}

}  // namespace kestrow
