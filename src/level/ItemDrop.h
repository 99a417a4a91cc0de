#pragma once
// An item lying in the world that a player picks up into the inventory with
// "Use". Placed by the level (its `itemData` names the kind), spawned by a
// dying body from a template, or made by the server for a dropped item (the
// exact item value and amount written before the spawn).
//
// A drop either goes for good when picked up, or, with `respawn`, hides from
// every client and stops colliding for `respawnInterval` seconds and then
// comes back with the same content: a renewable resource spot.
#include <cstdint>
#include <string>
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"
#include "items/Item.h"
#include "items/ItemCodec.h"
#include "items/ItemDropContent.h"
#include "platform/net/SyncVar.h"
#include "player/Interactable.h"

namespace kestrow {

class Collider;
class NetworkProximityGridChecker;
class ScriptableItem;

class ItemDrop : public NetworkBehaviourNonAlloc, public Interactable, public ItemDropContent {
  public:
    NetworkProximityGridChecker* proximityChecker = nullptr;
    const ScriptableItem* itemData = nullptr;  // the kind of a drop placed in a template
    SyncVar<int32_t> amount{this, 1};          // dirty bit 0x1
    SyncVar<Item> item{this};                  // dirty bit 0x2
    bool respawn = false;
    float respawnInterval = 0;         // seconds away after a pick-up
    std::vector<Collider*> colliders;  // of the drop and its children, gathered on wake

    // The template's amount, taken into the replicated one on wake.
    int32_t templateAmount = 1;

    // Empty without a local player, a kind or content; else "Wood" or "Wood x 5".
    std::string GetInteractionText() override;
    void OnInteractClient(Player& player) override;
    // Server: all or nothing into the player's inventory, then gone or hidden.
    void OnInteractServer(Player& player) override;
    void SetContent(const Item& value, int32_t count) override;

    // Server: no colliders, seen by nobody, back after respawnInterval.
    void Disappear();
    // Server: collides again; clients see it at the checker's next rebuild.
    void Reappear();

    // Hidden by a pick-up and not yet back.
    bool hidden() const;

    // The enabled drops of a world, for a look over every drop (a bot's eye) that
    // need not walk every object of the level.
    static const std::vector<ItemDrop*>& enabled(World& world);

    void Awake() override;
    void OnStartServer() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Hook after a pick-up that removed the drop for good (server).
    virtual void OnPickedUpForGood() {}
};

}  // namespace kestrow
