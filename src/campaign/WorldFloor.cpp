/*
 * Compares the height of the enabled players with this object's own on each physics step and
 * returns those below it.
 */
#include "campaign/WorldFloor.h"

#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/PlayerRespawning.h"

namespace kestrow {

KESTROW_COMPONENT(WorldFloor) {}

void WorldFloor::FixedUpdate() {
    const float floor = transform().position().y;
    // A copy: a return may enable or disable components.
    const std::vector<PlayerRespawning*> players = PlayerRespawning::enabled(world());
    for (PlayerRespawning* player : players) {
        // A player exactly at floor height is left alone.
        if (!player->isServer() || player->transform().position().y >= floor) continue;
        // A player who could not be returned is neither counted nor logged, and is tried again
        // next step while still below.
        if (!player->ReturnToStart()) continue;
        ++returned;
        world().log().Info(player->gameObject().name() + " fell out of the world");
    }
}

}  // namespace kestrow
