/*
 * Holds an item and its amount in the world and hands them to the player who uses it. On the
 * server a pick-up either empties and destroys the drop, or runs Disappear, which schedules
 * Reappear. What is replicated is the item value and the amount; itemData is a local shortcut to
 * the kind, and each of the two can be filled in from the other.
 */
#include "level/ItemDrop.h"

#include "items/ItemCodec.h"
#include "items/ScriptableItem.h"
#include "level/NetworkProximityGridChecker.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldList.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/NetworkServer.h"
#include "platform/physics/Collider.h"
#include "player/Player.h"
#include "player/PlayerInventory.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(ItemDrop) {
    type.Base<NetworkBehaviour>();
    type.Ref("proximityChecker", &ItemDrop::proximityChecker);
    type.Field("itemData", &ItemDrop::itemData);
    // The scene field "amount" sets templateAmount, which Awake copies into the replicated amount.
    type.Field("amount", &ItemDrop::templateAmount);
    type.Field("respawn", &ItemDrop::respawn);
    type.Field("respawnInterval", &ItemDrop::respawnInterval);
}

// A client's copy of a dropped item knows its kind only from the value.
std::string ItemDrop::GetInteractionText() {
    const ScriptableItem* kind = itemData ? itemData : item->TryData();
    if (!Player::localPlayer(world()) || !kind || amount <= 0) return "";
    const std::string& name = kind->name();
    return amount == 1 ? name : name + " x " + std::to_string(amount.get());
}

// Nothing happens on the client; the pick-up is done in OnInteractServer.
void ItemDrop::OnInteractClient(Player&) {}

void ItemDrop::OnInteractServer(Player& player) {
    if (!RequireServer(*this, "OnInteractServer")) return;
    if (hidden() || amount <= 0 || !player.inventory) return;
    // When the inventory refuses, the drop stays as it was and can be tried again.
    if (!player.inventory->Add(item, amount)) return;
    if (respawn) return Disappear();
    // Emptied before the hook and the destruction, so a further use of this drop fails the amount
    // check above.
    amount = 0;
    OnPickedUpForGood();
    if (NetworkServer* server = NetworkServer::Active(world(), "OnInteractServer"))
        server->Destroy(gameObject());
}

// A dropped item's kind is the kind of its value, so the hint names it too.
void ItemDrop::SetContent(const Item& value, int32_t count) {
    item = value;
    amount = count;
    itemData = value.TryData();
}

void ItemDrop::Disappear() {
    if (!RequireServer(*this, "Disappear")) return;
    for (Collider* collider : colliders)
        collider->SetEnabled(false);
    // Set before the observers are rebuilt, so that the rebuild already finds the drop hidden.
    if (proximityChecker) proximityChecker->forceHidden = true;
    if (NetworkIdentity* identity = netIdentity()) identity->RebuildObservers();
    Invoke(respawnInterval, [this] { Reappear(); });
}

void ItemDrop::Reappear() {
    if (!RequireServer(*this, "Reappear")) return;
    for (Collider* collider : colliders)
        collider->SetEnabled(true);
    if (proximityChecker) proximityChecker->forceHidden = false;
}

bool ItemDrop::hidden() const {
    return proximityChecker && proximityChecker->forceHidden;
}

void ItemDrop::Awake() {
    colliders = gameObject().GetComponentsInChildren<Collider>(true);
    // Overwrites the amount, so SetContent has to be called after Awake.
    amount = templateAmount;
}

// A drop made for a dropped item arrives with its value already set.
void ItemDrop::OnStartServer() {
    // A hash of 0 means no value has been set: a placed drop builds its item from itemData. A drop
    // that came with a value keeps it, and the next line derives the missing kind from it.
    if (item->hash == 0 && itemData) item = Item(*itemData);
    if (!itemData) itemData = item->TryData();
}

const std::vector<ItemDrop*>& ItemDrop::enabled(World& world) {
    return WorldList<ItemDrop>::Of(world);
}

void ItemDrop::OnEnable() {
    WorldList<ItemDrop>::Join(*this);
}

void ItemDrop::OnDisable() {
    WorldList<ItemDrop>::Leave(*this);
}

}  // namespace kestrow
