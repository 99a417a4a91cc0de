/*
 * Switches a waiting group on at a trigger entry and, on an active server, makes the networked
 * monsters at the places of its children.
 */
#include "campaign/zombieprosni.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {

KESTROW_COMPONENT(zombieprosni) {
    type.Ref("zliemobi", &zombieprosni::zliemobi);
    type.Field("spawnTemplate", &zombieprosni::spawnTemplate);
}

void zombieprosni::OnTriggerEnter(Collider& other) {
    // SpawnMonsters relies on this check, as it uses the group without testing it.
    if (!zliemobi) return;
    zliemobi->SetActive(true);
    SpawnMonsters();
}

void zombieprosni::SpawnMonsters() {
    NetworkServer* server = world().service<NetworkServer>();
    // Leaving here does not set the flag, so an entry before the server is active does not use up
    // the one wake-up.
    if (spawned_ || spawnTemplate.empty() || !server || !server->active()) return;
    // Set before the loop, so places that fail below are not retried by later entries.
    spawned_ = true;
    for (Transform* place : zliemobi->transform().children()) {
        GameObject* monster =
            world().Instantiate(spawnTemplate, place->position(), place->rotation());
        if (!monster) continue;  // the library logged the unknown template
        monster->SetName(place->gameObject().name());
        if (!server->Spawn(*monster)) {
            // A copy that could not be spawned is removed, so the server keeps no monster that
            // clients lack.
            world().Destroy(monster);
            continue;
        }
        woken_.emplace_back(monster);
    }
}

}  // namespace kestrow
