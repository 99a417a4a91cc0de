/*
 * Every frame turns the local player's health fraction into the audio volume, inverted.
 */
#include "player/PlayerHeartbeat.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "vitals/Health.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerHeartbeat) {
    type.Ref("audioSource", &PlayerHeartbeat::audioSource);
    type.Ref("health", &PlayerHeartbeat::health);
}

void PlayerHeartbeat::Update() {
    if (!audioSource) return;
    // A Percent of 0.25 gives 0.75; without health it stays silent.
    audioSource->volume = isLocalPlayer() && health ? 1 - health->Percent() : 0;
}

}  // namespace kestrow
