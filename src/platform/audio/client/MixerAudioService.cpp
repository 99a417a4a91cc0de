/*
 * Turns the state of the world's AudioSources into SDL_mixer channels. Render frees finished
 * voices, finds the listener, collects the active sources and lets Sync start, stop, pause or
 * place their channels, then halts voices whose source went away. The voices_ slot with a
 * channel's index owns the Mix_Chunk that channel reads, and the chunk points into a stereo copy
 * kept in pcm_, so a slot may be overwritten only once its channel is silent. Nothing plays unless
 * the constructor opened the device and set ready_.
 */
#include "platform/audio/client/MixerAudioService.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"

namespace kestrow {

namespace {

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// SDL probes its audio devices through ALSA, which prints every failed probe
// ("ALSA lib confmisc.c ... cannot find card") to stderr: a dozen lines on any
// machine without a sound card, before the one warning below says it plainly.
// The library is loaded here first, so that SDL's own loading finds the same
// copy with its messages turned off; without ALSA there is nothing to quiet.
void QuietAudioDeviceProbing() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // The handle is never closed, because unloading the library would take the handler set below
    // with it.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&IgnoreAlsaMessage);
}

}  // namespace

MixerAudioService::MixerAudioService(World& world) : world_(world) {
    sources_.reserve(256);
    QuietAudioDeviceProbing();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        world_.log().Warning(std::string("no audio device, the game stays silent: ") +
                             SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    ready_ = true;
    world_.registry<AudioClipLibrary>().Load(world_.contentFolder() / "sounds", world_.log());
}

MixerAudioService::~MixerAudioService() {
    Shutdown();
}

void MixerAudioService::Shutdown() {
    if (!ready_) return;
    // Channels stop first, since they read from voices_ and pcm_, which die with this object.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ready_ = false;
}

void MixerAudioService::Render() {
    if (!ready_) return;
    ReleaseFinished();
    Vector3 listener, right;
    Listen(listener, right);
    sources_.clear();
    for (auto& o : world_.objects()) {
        if (o->destroying() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* s = dynamic_cast<AudioSource*>(c.get()))
                if (s->enabled() && !s->destroying()) sources_.push_back(s);
    }
    for (AudioSource* s : sources_)
        Sync(*s, listener, right);
    // Voices whose source is gone or switched off: one-shots ring out, the rest stop.
    for (int ch = 0; ch < kChannels; ++ch) {
        Voice& v = voices_[static_cast<size_t>(ch)];
        AudioSource* s = v.source.get();
        // Sync is not called for an inactive source, because the list above leaves it out, so its
        // clip would otherwise play on.
        bool orphan = !s || !s->isActiveAndEnabled();
        if (!orphan || v.oneShot || !v.view.abuf) continue;
        Mix_HaltChannel(ch);
        v = Voice{};
    }
}

void MixerAudioService::Listen(Vector3& position, Vector3& right) const {
    position = {0, 0, 0};
    right = math::kRight;
    if (auto* l = world_.FindObjectOfType<AudioListener>()) {
        position = l->transform().position();
        right = l->transform().right();
    }
}

void MixerAudioService::Sync(AudioSource& source, const Vector3& listener, const Vector3& right) {
    PlayOneShots(source, listener, right);
    int ch = ChannelOf(source);
    if (!source.isPlaying()) {
        if (ch >= 0) Mix_HaltChannel(ch);
        if (ch >= 0) voices_[static_cast<size_t>(ch)] = Voice{};
        return;
    }
    const AudioClip* clip = Clip(source.clip);
    if (!clip) return;
    Voice* voice = ch >= 0 ? &voices_[static_cast<size_t>(ch)] : nullptr;
    if (!voice || voice->playCount != source.playCount()) {
        if (ch >= 0) Mix_HaltChannel(ch);
        StartVoice(source, *clip, source.time());
        ch = ChannelOf(source);
    } else if (!Mix_Playing(ch) && source.loop) {
        Mix_HaltChannel(ch);
        StartVoice(source, *clip, 0);  // the seeked first pass ended: loop from the start
        ch = ChannelOf(source);
    }
    if (ch < 0) return;
    // A paused channel still counts as playing to Mix_Playing, so ReleaseFinished does not free
    // its slot.
    if (source.paused() != (Mix_Paused(ch) != 0)) source.paused() ? Mix_Pause(ch) : Mix_Resume(ch);
    Place(ch,
          source.VolumeAt(listener) *
              AudioListener::GroupVolume(world_, AudioListener::GroupOf(source, false)),
          source.PanFor(listener, right));
}

void MixerAudioService::StartVoice(AudioSource& source, const AudioClip& clip, float offset) {
    Play(clip, offset, source.loop, source, false);
}

// One-shots get their volume and pan here, at their start, and are not placed again, so later
// movement or volume changes do not reach them. The queue is emptied even if a clip is unknown or
// no channel is free.
void MixerAudioService::PlayOneShots(AudioSource& source, const Vector3& listener,
                                     const Vector3& right) {
    for (const AudioSource::OneShot& shot : source.pendingOneShots()) {
        const AudioClip* clip = Clip(shot.clip);
        if (!clip) continue;
        int ch = Play(*clip, 0, false, source, true);
        if (ch >= 0)
            Place(ch,
                  source.VolumeAt(listener) * shot.volumeScale *
                      AudioListener::GroupVolume(world_, AudioGroup::Effects),
                  source.PanFor(listener, right));
    }
    source.pendingOneShots().clear();
}

int MixerAudioService::Play(const AudioClip& clip, float offset, bool loop, AudioSource& source,
                            bool oneShot) {
    std::vector<int16_t>& pcm = Pcm(clip);
    // A frame is one left and one right sample. For a one-second clip at offset 0.5, frame is
    // 22050, the view starts at element 44100 of 88200 and alen is 88200 bytes. An offset past the
    // end is cut to the end, which leaves nothing to play.
    size_t frame = std::min(static_cast<size_t>(std::max(offset, 0.0f) * kRate), pcm.size() / 2);
    Mix_Chunk view{};
    view.abuf = reinterpret_cast<Uint8*>(pcm.data() + frame * 2);
    view.alen = static_cast<Uint32>((pcm.size() - frame * 2) * sizeof(int16_t));
    view.volume = MIX_MAX_VOLUME;
    if (view.alen == 0) return -1;
    // Find a free channel ourselves: the view must sit in that channel's slot
    // before it plays, and a finished voice keeps its slot while its source
    // still counts as playing, so the clip is not started twice.
    int ch = -1;
    for (int i = 0; i < kChannels && ch < 0; ++i)
        if (!voices_[static_cast<size_t>(i)].view.abuf && !Mix_Playing(i)) ch = i;
    if (ch < 0) return -1;
    Voice& v = voices_[static_cast<size_t>(ch)];
    v = Voice{&source, source.playCount(), oneShot, frame == 0, view};
    // -1 repeats forever and 0 plays once. A view that starts mid-clip holds only the tail, so
    // looping it would repeat just that tail.
    if (Mix_PlayChannel(ch, &v.view, loop && frame == 0 ? -1 : 0) < 0) {
        v = Voice{};
        return -1;
    }
    return ch;
}

void MixerAudioService::Place(int channel, float volume, float pan) {
    // The clamp comes before the master volume, so a source at 2 with the master at 0.5 is heard
    // at 0.5, not 1, and the mixer gets 64 of 128.
    volume = math::Clamp01(volume) * AudioListener::Volume(world_);
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and pan 0 leaves
    // both at 255.
    auto left = static_cast<Uint8>(std::lround(255 * (1 - std::max(pan, 0.0f))));
    auto rightVolume = static_cast<Uint8>(std::lround(255 * (1 + std::min(pan, 0.0f))));
    Mix_SetPanning(channel, left, rightVolume);
}

const AudioClip* MixerAudioService::Clip(const std::string& name) {
    return world_.registry<AudioClipLibrary>().Find(name);
}

std::vector<int16_t>& MixerAudioService::Pcm(const AudioClip& clip) {
    // Built on a clip's first play and then kept unchanged, since channels hold pointers into the
    // vector. The key is the clip's address, so clips must stay where they are while this service
    // lives.
    auto [it, added] = pcm_.try_emplace(&clip);
    if (added) {
        // The device plays stereo at 44.1 kHz; clips are mono at the same rate.
        it->second.reserve(clip.samples.size() * 2);
        for (int16_t s : clip.samples)
            it->second.insert(it->second.end(), {s, s});
    }
    return it->second;
}

void MixerAudioService::ReleaseFinished() {
    for (int ch = 0; ch < kChannels; ++ch) {
        Voice& v = voices_[static_cast<size_t>(ch)];
        if (!v.view.abuf || Mix_Playing(ch)) continue;
        AudioSource* s = v.source.get();
        // A one-shot is let go as soon as it ends, as is a voice whose source was destroyed,
        // stopped or played again.
        bool held = !v.oneShot && s && s->isPlaying() && s->playCount() == v.playCount;
        if (!held) v = Voice{};
    }
}

int MixerAudioService::ChannelOf(const AudioSource& source) const {
    for (int ch = 0; ch < kChannels; ++ch) {
        const Voice& v = voices_[static_cast<size_t>(ch)];
        // A source's one-shots point to the same source, so they are skipped; otherwise Sync could
        // halt or move one in place of the main clip.
        if (!v.oneShot && v.view.abuf && v.source.get() == &source) return ch;
    }
    return -1;
}

// One-shots count too, and so do paused channels.
int MixerAudioService::playingChannels() const {
    return Mix_Playing(-1);
}

}  // namespace kestrow
