/*
 * Runs a death as a chain of two timers: OnDeath schedules Disappear, which hides the object and
 * schedules Reappear, which shows it and refills its energies. Both steps keep their timer in
 * pending_, which doubles as the dead flag and so stays set from the death until the return.
 * Hiding and showing share SetHidden.
 */
#include "level/OnDeathRespawn.h"

#include "level/NetworkProximityGridChecker.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/Collider.h"
#include "vitals/Energy.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(OnDeathRespawn) {
    type.Base<NetworkBehaviour>();
    type.Ref("proximityChecker", &OnDeathRespawn::proximityChecker);
    type.Ref("collider", &OnDeathRespawn::collider);
    type.Field("deathTime", &OnDeathRespawn::deathTime);
    type.Field("respawnTime", &OnDeathRespawn::respawnTime);
    type.EventField("onRespawn", &OnDeathRespawn::onRespawn);
    type.EventField("onDeathTimeElapsed", &OnDeathRespawn::onDeathTimeElapsed);
    type.Method("OnDeath", &OnDeathRespawn::OnDeath);
    type.Method("Disappear", &OnDeathRespawn::Disappear);
    type.Method("Reappear", &OnDeathRespawn::Reappear);
}

void OnDeathRespawn::OnDeath() {
    if (!RequireServer(*this, "OnDeath") || dead()) return;
    pending_ = Invoke(deathTime, [this] { Disappear(); });
}

void OnDeathRespawn::Disappear() {
    if (!RequireServer(*this, "Disappear")) return;
    SetHidden(true);
    onDeathTimeElapsed.Invoke();
    pending_ = Invoke(respawnTime, [this] { Reappear(); });
}

void OnDeathRespawn::Reappear() {
    if (!RequireServer(*this, "Reappear")) return;
    // Cleared before the energies and onRespawn, so a listener that kills the object again starts
    // a new cycle instead of being turned away by dead().
    pending_ = 0;
    SetHidden(false);
    for (Energy* energy : gameObject().GetComponents<Energy>())
        energy->SetCurrent(energy->max());
    onRespawn.Invoke();
}

// The observers change at once both ways: clients drop the body the moment it
// vanishes and see it again the moment it is back.
void OnDeathRespawn::SetHidden(bool hidden) {
    // Set before the rebuild below, because FilterObservers reads forceHidden and then adds no
    // observer.
    if (proximityChecker) proximityChecker->forceHidden = hidden;
    if (collider) collider->SetEnabled(!hidden);
    if (NetworkIdentity* identity = netIdentity()) identity->RebuildObservers();
}

}  // namespace kestrow
