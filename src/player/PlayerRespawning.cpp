/*
 * Death stores a deadline, Update compares it with the network clock on the server, and the event
 * raised there leads through OnRespawn to the warp and the refill. Update revives nobody by
 * itself: it relies on onRespawn being connected to OnRespawn.
 */
#include "player/PlayerRespawning.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldList.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkTime.h"
#include "player/PlayerMovement.h"
#include "vitals/Energy.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerRespawning) {
    type.Base<NetworkBehaviour>();
    type.Ref("health", &PlayerRespawning::health);
    type.Ref("movement", &PlayerRespawning::movement);
    type.Field("respawnTime", &PlayerRespawning::respawnTime);
    type.EventField("onRespawn", &PlayerRespawning::onRespawn);
    type.Method("OnDeath", &PlayerRespawning::OnDeath);
    type.Method("OnRespawn", &PlayerRespawning::OnRespawn);
}

namespace {

// The networking layer's pick among the scene's start points; without a
// manager (a bare server in a tool or test) the first point tagged as one.
Transform* PickStartPosition(World& world) {
    // A manager that has no start to offer falls through to the tag search as well.
    if (NetworkManager* manager = NetworkManager::Of(world))
        if (Transform* start = manager->GetStartPosition()) return start;
    if (GameObject* start = world.FindWithTag("StartPosition")) return &start->transform();
    return nullptr;
}

}  // namespace

// Without a health component the player counts as alive, so Update raises nothing for it.
bool PlayerRespawning::dead() const {
    return health && health->current() == 0;
}

void PlayerRespawning::OnDeath() {
    if (!isServer()) {
        world().log().Warning("OnDeath on " + gameObject().name() + " is server-only");
        return;
    }
    // An absolute time, so one write serves the whole wait: death at 100 with a respawnTime of 10
    // gives 110.
    respawnTimeEnd = NetworkTime::Now(world()) + respawnTime;
}

const std::vector<PlayerRespawning*>& PlayerRespawning::enabled(World& world) {
    return WorldList<PlayerRespawning>::Of(world);
}

void PlayerRespawning::OnEnable() {
    WorldList<PlayerRespawning>::Join(*this);
}

void PlayerRespawning::OnDisable() {
    WorldList<PlayerRespawning>::Leave(*this);
}

void PlayerRespawning::Update() {
    if (!isServer() || !dead()) return;
    // The deadline is not cleared after use. Health leaving 0 is what ends the event, so a
    // listener that leaves it at 0 is called again next frame.
    if (NetworkTime::Now(world()) >= respawnTimeEnd.get()) onRespawn.Invoke();
}

bool PlayerRespawning::ReturnToStart() {
    if (!isServer()) {
        world().log().Warning("ReturnToStart on " + gameObject().name() + " is server-only");
        return false;
    }
    // Facing the way the point faces: towards the fire, not north.
    Transform* start = PickStartPosition(world());
    if (!movement || !start) return false;
    movement->WarpFacing(start->position(), start->rotation());
    return true;
}

void PlayerRespawning::OnRespawn() {
    if (!isServer()) {
        world().log().Warning("OnRespawn on " + gameObject().name() + " is server-only");
        return;
    }
    // The result is not needed: without a start the vitals are still filled and the player revives
    // where it is.
    ReturnToStart();
    for (Energy* energy : gameObject().GetComponents<Energy>())
        energy->SetCurrent(energy->max());
    world().log().Info(name() + " respawned");
}

}  // namespace kestrow
