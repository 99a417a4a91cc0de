/*
 * Stores a master volume and two group volumes in the world's registry, so callers that pass the
 * same world share them, and sorts a sound into its group.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(AudioListener) {}

namespace {

struct MasterVolume {
    float value = 1;
};

struct GroupVolumes {
    // Indexed by the AudioGroup value, so a third group needs a third slot here.
    float values[2] = {1, 1};
};

}  // namespace

float AudioListener::Volume(World& world) {
    return world.registry<MasterVolume>().value;
}

void AudioListener::SetVolume(World& world, float volume) {
    world.registry<MasterVolume>().value = math::Clamp01(volume);
}

float AudioListener::GroupVolume(World& world, AudioGroup group) {
    return world.registry<GroupVolumes>().values[static_cast<int>(group)];
}

void AudioListener::SetGroupVolume(World& world, AudioGroup group, float volume) {
    world.registry<GroupVolumes>().values[static_cast<int>(group)] = math::Clamp01(volume);
}

// A one-shot counts as Effects even when its source loops.
AudioGroup AudioListener::GroupOf(const AudioSource& source, bool oneShot) {
    return source.loop && !oneShot ? AudioGroup::Ambience : AudioGroup::Effects;
}

}  // namespace kestrow
