#pragma once
// The local player's heartbeat: silent at full health, loudest at none, and never
// heard for anyone else's player. Runs every frame on every side; it only sets the
// volume of its looping audio source.
#include "core/NetworkBehaviourNonAlloc.h"

namespace kestrow {

class AudioSource;
class Health;

class PlayerHeartbeat : public NetworkBehaviourNonAlloc {
  public:
    AudioSource* audioSource = nullptr;  // the heartbeat sound, set in the template
    Health* health = nullptr;

    void Update() override;
};

}  // namespace kestrow
