/*
 * Seeks the referenced audio source to the configured time when the component starts; without a
 * source it does nothing.
 */
#include "campaign/AudioSourceStartTime.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(AudioSourceStartTime) {
    type.Ref("audio", &AudioSourceStartTime::audio);
    type.Field("time", &AudioSourceStartTime::time);
}

void AudioSourceStartTime::Start() {
    if (audio) audio->SetTime(time);
}

}  // namespace kestrow
