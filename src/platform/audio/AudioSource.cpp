/*
 * Keeps the play state of a sound without making it heard. Play, Stop, Pause and SetTime change a
 * few flags and a clock, which Update advances and then wraps or stops at the clip's end. Resolve
 * caches the clip it looked up, and clipLength relies on that cache without searching itself.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(AudioSource) {
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume);
    type.Field("pitch", &AudioSource::pitch);
    type.Field("loop", &AudioSource::loop);
    type.Field("playOnAwake", &AudioSource::playOnAwake);
    type.Field("mute", &AudioSource::mute);
    type.Field("spatialBlend", &AudioSource::spatialBlend);
    type.Field("minDistance", &AudioSource::minDistance);
    type.Field("maxDistance", &AudioSource::maxDistance);
    type.Method("Play", &AudioSource::Play);
    type.Method("Stop", &AudioSource::Stop);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

// Nobody hears a world nobody watches (a bot's): its sources keep their play
// state without a clip, and the clips are never synthesised there.
const AudioClip* AudioSource::Resolve() {
    if (!world().watched()) return nullptr;
    // A changed clip name forces a new lookup, and so does an earlier one that found nothing.
    if (resolvedName_ != clip || !resolved_) {
        auto& library = world().registry<AudioClipLibrary>();
        library.Load(world().contentFolder() / "sounds", world().log());
        resolved_ = library.Find(clip);
        resolvedName_ = clip;
    }
    return resolved_;
}

void AudioSource::Play() {
    if (!Resolve() && !clip.empty() && world().watched())
        world().log().Warning("no sound named \"" + clip + "\"");
    // Playing starts even when no clip was found, so the state reads the same in an unwatched
    // world.
    playing_ = true;
    paused_ = false;
    time_ = 0;
    ++playCount_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    // Where nothing empties the queue, this limit keeps it from growing without end.
    if (oneShots_.size() >= kMaxPendingOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({clipName, volumeScale});
}

void AudioSource::SetTime(float seconds) {
    float length = clipLength();
    time_ = length > 0 ? std::clamp(seconds, 0.0f, length) : std::max(seconds, 0.0f);
}

float AudioSource::clipLength() const {
    // After the clip name changes, the cached clip is the old one, so its length must not be
    // reported.
    return resolved_ && resolvedName_ == clip ? resolved_->length() : 0;
}

void AudioSource::Update() {
    if (!playing_ || paused_) return;
    const AudioClip* c = Resolve();
    time_ += world().deltaTime() * pitch;
    // The clock has already moved on, but without a clip there is no end to reach, so the source
    // keeps playing until Stop.
    if (!c || c->length() <= 0) return;
    if (time_ < c->length()) return;
    // The remainder keeps the overshoot: 2.03 s into a 2 s loop becomes 0.03, so the loop does not
    // drift.
    if (loop)
        time_ = std::fmod(time_, c->length());
    else
        Stop();
}

float AudioSource::VolumeAt(const Vector3& listener) const {
    if (mute) return 0;
    float d = glm::distance(transform().position(), listener);
    // Loudness falls as minDistance over distance. With a minimum of 1, a distance of 4 gives
    // 0.25, and a spatialBlend of 0.5 raises that to 0.625.
    float positional = d >= maxDistance ? 0 : minDistance / std::max(d, minDistance);
    return volume * math::Lerp(1, positional, math::Clamp01(spatialBlend));
}

float AudioSource::PanFor(const Vector3& listener, const Vector3& listenerRight) const {
    Vector3 to = transform().position() - listener;
    float length = glm::length(to);
    // A source at the listener's own position has no direction, so it is heard in the centre.
    if (length < 1e-4f) return 0;
    return glm::dot(to / length, listenerRight) * math::Clamp01(spatialBlend);
}

}  // namespace kestrow
