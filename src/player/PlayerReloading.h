#pragma once
// Loads rounds from an ammunition stack in the inventory into a ranged weapon:
// the one in the hand (the "razvertka" button) or one lying in the inventory
// (ammunition dragged onto it). Each reload starts a period, in network time,
// in which the player can neither use hotbar items, change the selection nor
// reload from the button again; the HUD shows its progress.
//
// Sides: the button is read by the local player's client; the reload itself
// runs on the server, and reloadTimeEnd reaches every client.
#include <cstdint>
#include <string>

#include "core/NetworkBehaviourNonAlloc.h"
#include "items/ItemSlot.h"
#include "platform/engine/Event.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncVar.h"

namespace kestrow {

class AudioSource;
class Health;
class Inventory;
class PlayerHotbar;
class PlayerMovement;
class SyncListItemSlot;

class PlayerReloading : public NetworkBehaviourNonAlloc {
    using Self = PlayerReloading;

  public:
    Health* health = nullptr;
    PlayerHotbar* hotbar = nullptr;
    Inventory* inventory = nullptr;
    PlayerMovement* movement = nullptr;
    AudioSource* audioSource = nullptr;
    // Network time at which the running reload period ends (dirty bit 0x1).
    SyncVar<double> reloadTimeEnd{this};
    // Owning client: the reload button found the held weapon lacking rounds and
    // none of its ammunition (named) in the inventory, so nothing was sent.
    Event<std::string> onAmmoMissing;

    // Seconds left of the reload period, exactly 0 when none runs.
    float ReloadTimeRemaining() const;
    // The slot holds the very ammunition the ranged weapon loads, and the
    // weapon's magazine is not full.
    static bool CanLoadAmmoIntoWeapon(const ItemSlot& ammoSlot, const Item& weapon);

    // Server: moves as many rounds as the stack has and the magazine lacks, and
    // starts the weapon's reload period. Bad indices and mismatches do nothing.
    void ReloadWeapon(SyncListItemSlot& ammoSlots, int32_t ammoIndex, SyncListItemSlot& weaponSlots,
                      int32_t weaponIndex);

    void ReloadWeaponOnHotbar(int32_t inventoryAmmoIndex, int32_t hotbarWeaponIndex);
    Command<&Self::ReloadWeaponOnHotbar> CmdReloadWeaponOnHotbar{this, "CmdReloadWeaponOnHotbar"};

    void Update() override;

  private:
    bool MayReloadFromButton() const;
    void TryReloadSelected();
};

}  // namespace kestrow
