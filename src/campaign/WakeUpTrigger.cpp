/*
 * Activates a waiting group on entry and, on an active server, spawns one networked monster per
 * child of that group. Entry activates the group first, then tries the spawn, which a flag limits
 * to a single run.
 */
#include "campaign/WakeUpTrigger.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {

KESTROW_COMPONENT_NAMED(WakeUpTrigger, "zombieprosni") {
    type.Ref("zliemobi", &WakeUpTrigger::sleepers);
    type.Field("spawnTemplate", &WakeUpTrigger::spawnTemplate);
}

void WakeUpTrigger::OnTriggerEnter(Collider& other) {
    if (!sleepers) return;
    sleepers->SetActive(true);
    SpawnMonsters();
}

void WakeUpTrigger::SpawnMonsters() {
    NetworkServer* server = world().service<NetworkServer>();
    // Checked before the flag is set, so an entry while the server is inactive does not use up the
    // one spawn.
    if (spawned_ || spawnTemplate.empty() || !server || !server->active()) return;
    spawned_ = true;
    for (Transform* place : sleepers->transform().children()) {
        GameObject* monster =
            world().Instantiate(spawnTemplate, place->position(), place->rotation());
        if (!monster) continue;  // the library logged the unknown template
        monster->SetName(place->gameObject().name());
        // A copy the server refuses is destroyed, so woken_ lists only spawned monsters.
        if (!server->Spawn(*monster)) {
            world().Destroy(monster);
            continue;
        }
        woken_.emplace_back(monster);
    }
}

}  // namespace kestrow
