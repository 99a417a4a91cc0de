/*
 * Keeps the master volume in the world's registry under a type private to this code, so Volume and
 * SetVolume are the way to reach it.
 */
#include "platform/audio/AudioListener.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(AudioListener) {}

namespace {

struct MasterVolume {
    float value = 1;
};

}  // namespace

float AudioListener::Volume(World& world) {
    return world.registry<MasterVolume>().value;
}

void AudioListener::SetVolume(World& world, float volume) {
    world.registry<MasterVolume>().value = math::Clamp01(volume);
}

}  // namespace kestrow
