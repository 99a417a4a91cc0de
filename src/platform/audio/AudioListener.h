#pragma once
// Where the client hears from, usually on the main camera. The audio service
// uses the first active one; without one, sounds are heard from the origin.
// The world's master volume (0 silent to 1 full) scales everything heard; it
// belongs to the world, not to a listener, so a scene change keeps it.
#include "platform/engine/Component.h"

namespace kestrow {

class World;

class AudioListener : public Component {
  public:
    static float Volume(World& world);
    // Clamped to 0..1.
    static void SetVolume(World& world, float volume);
};

}  // namespace kestrow
