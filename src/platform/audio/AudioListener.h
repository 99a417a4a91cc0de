#pragma once
// Where the client hears from, usually on the main camera. The audio service
// uses the first active one; without one, sounds are heard from the origin.
// The world's master volume (0 silent to 1 full) scales everything heard; it
// belongs to the world, not to a listener, so a scene change keeps it. Under
// it, two groups have their own volume: the ambience (every looping sound: the
// wind, a fire's crackle) and the effects (everything played once).
#include "platform/engine/Component.h"

namespace kestrow {

class World;
class AudioSource;

enum class AudioGroup { Effects = 0, Ambience = 1 };

class AudioListener : public Component {
  public:
    static float Volume(World& world);
    // Clamped to 0..1.
    static void SetVolume(World& world, float volume);
    static float GroupVolume(World& world, AudioGroup group);
    // Clamped to 0..1.
    static void SetGroupVolume(World& world, AudioGroup group, float volume);
    static AudioGroup GroupOf(const AudioSource& source, bool oneShot);
};

}  // namespace kestrow
