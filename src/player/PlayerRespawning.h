#pragma once
// Brings a dead player back: at death the server notes when the player may
// respawn (replicated, so the player's own screen can count down), and once
// that time has passed while the player is still dead it warps the player to
// a start position with every vital full. Server side; clients only read
// respawnTimeEnd.
#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/Event.h"
#include "platform/net/SyncVar.h"

#include <vector>

namespace kestrow {

class Health;
class World;
class PlayerMovement;

class PlayerRespawning : public NetworkBehaviourNonAlloc {
  public:
    Health* health = nullptr;
    PlayerMovement* movement = nullptr;
    float respawnTime = 10;                // seconds between death and respawn
    SyncVar<double> respawnTimeEnd{this};  // network time; dirty bit 0x1
    // Raised in every server frame in which the respawn is due; the template
    // connects OnRespawn, which revives the player at once.
    Event<> onRespawn;

    // Server: the player's health ran empty (the template wires health.onEmpty here).
    void OnDeath();
    // Server: warps to a start position and fills every vital.
    void OnRespawn();
    // Server: puts the player back at a start position, facing its way, with
    // nothing else changed (a fall out of the world). False without a start.
    bool ReturnToStart();

    // The enabled ones of a world, so a check over every player (the floor
    // below the level, each step) does not search every object.
    static const std::vector<PlayerRespawning*>& enabled(World& world);

  protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool dead() const;
};

}  // namespace kestrow
