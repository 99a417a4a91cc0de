#pragma once
// Makes the world's AudioSources heard through SDL_mixer. Every frame, in the
// Render phase, it starts a channel for each source that began playing (from
// its `time`, so a start time is honoured), stops the ones that stopped,
// pauses the paused, plays pending one-shots, and sets each channel's volume
// and pan from the AudioListener. Client only. Without an audio device it
// logs a warning once and the game runs silent. SDL_mixer has no pitch, so
// `pitch` changes only the source's clock.
#include <array>
#include <map>
#include <vector>

#include <SDL_mixer.h>

#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"
#include "platform/engine/WorldService.h"

namespace kestrow {

struct AudioClip;
class AudioSource;
class World;

class MixerAudioService : public WorldService {
  public:
    static constexpr int kChannels = 32;
    static constexpr int kRate = 44100;

    explicit MixerAudioService(World& world);
    ~MixerAudioService() override;

    void Render() override;
    void Shutdown() override;
    bool ready() const { return ready_; }
    // The channel playing the source's clip, or -1.
    int ChannelOf(const AudioSource& source) const;
    int playingChannels() const;

  private:
    struct Voice {
        WeakRef<AudioSource> source;
        uint32_t playCount = 0;
        bool oneShot = false;
        bool fromStart = true;  // a seeked start plays once, then loops from the beginning
        Mix_Chunk view{};       // points into the clip's samples; SDL_mixer reads it while playing
    };

    void Listen(Vector3& position, Vector3& right) const;
    void Sync(AudioSource& source, const Vector3& listener, const Vector3& right);
    void StartVoice(AudioSource& source, const AudioClip& clip, float offset);
    void PlayOneShots(AudioSource& source, const Vector3& listener, const Vector3& right);
    int Play(const AudioClip& clip, float offset, bool loop, AudioSource& source, bool oneShot);
    void Place(int channel, float volume, float pan);
    const AudioClip* Clip(const std::string& name);
    std::vector<int16_t>& Pcm(const AudioClip& clip);
    void ReleaseFinished();

    World& world_;
    bool ready_ = false;
    std::array<Voice, kChannels> voices_{};
    std::map<const AudioClip*, std::vector<int16_t>> pcm_;  // stereo, device format
    std::vector<AudioSource*> sources_;
};

}  // namespace kestrow
