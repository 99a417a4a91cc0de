#pragma once
// A sound that an object makes: which clip, how loud, looping or not, and
// whether it plays now and how far in. It keeps this state headless too (a
// server or a test reads `isPlaying` and `time`); on a client the audio
// service makes it heard, fading with the distance to the AudioListener as
// far as `spatialBlend` says (0: the same everywhere, 1: fully positional).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

struct AudioClip;

class AudioSource : public Component {
  public:
    struct OneShot {
        std::string clip;
        float volumeScale;
    };
    static constexpr size_t kMaxPendingOneShots = 8;

    // Template fields.
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0;
    float minDistance = 1;    // full volume up to here
    float maxDistance = 500;  // silent beyond

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once on top of whatever plays, at volume * volumeScale.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    bool isPlaying() const { return playing_; }
    bool paused() const { return paused_; }
    // Seconds into the clip; setting it seeks (AudioSourceStartTime does, at start).
    float time() const { return time_; }
    void SetTime(float seconds);
    // The clip's length, 0 while it is unknown.
    float clipLength() const;
    // Grows with every Play, so the audio service can tell a restart from a continuation.
    uint32_t playCount() const { return playCount_; }
    // One-shots not yet handed to the audio service (the oldest dropped past the limit).
    std::vector<OneShot>& pendingOneShots() { return oneShots_; }

    // The loudness heard at `listener`: volume, mute, distance and spatialBlend.
    float VolumeAt(const Vector3& listener) const;
    // Left (-1) to right (+1) as heard by a listener at that pose; 0 for a 2D sound.
    float PanFor(const Vector3& listener, const Vector3& listenerRight) const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    const AudioClip* Resolve();

    const AudioClip* resolved_ = nullptr;
    std::string resolvedName_;
    std::vector<OneShot> oneShots_;
    float time_ = 0;
    uint32_t playCount_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace kestrow
