/*
 * Checks sound without playing any: how recipes become samples, and how a source keeps its own
 * clock, queue, loudness and pan. The clip tests call AudioClipLibrary directly, while the source
 * tests build objects from JSON and advance the world, which moves a playing source's time on.
 * Expected times come from the clip's length and the pitch, and loudness and pan are worked out
 * for a listener passed in as plain vectors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

using namespace kestrow;
using nlohmann::json;

namespace {

// A headless world with the shipped sounds: a server's view of audio.
struct Sources : ::testing::Test {
    World world;
    // Gives null when the object cannot be built or has no AudioSource.
    AudioSource* Make(const char* definition) {
        GameObject* o = world.InstantiateDefinition(json::parse(definition));
        return o ? o->GetComponent<AudioSource>() : nullptr;
    }
};

}  // namespace

TEST(AudioClips, ShippedRecipesAllSynthesiseAndRepeatExactly) {
    World world;
    LogCapture capture(world.log());
    // Two libraries load the same folder separately, so equal samples mean the synthesis itself
    // repeats and not that one result was shared.
    AudioClipLibrary first, second;
    first.Load(world.contentFolder() / "sounds", world.log());
    second.Load(world.contentFolder() / "sounds", world.log());
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    for (const char* name : {"click", "footstep", "hit", "shot", "pickup", "wind", "fire"}) {
        const AudioClip* clip = first.Find(name);
        // This has to be an ASSERT, since the lines below dereference the clip.
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0) << name;
        EXPECT_EQ(clip->samples, second.Find(name)->samples) << name;  // noise is seeded
    }
}

TEST(AudioClips, EnvelopeAndSweepShapeTheSamples) {
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClipLibrary::Synthesise(json::parse(R"({"name": "beep", "duration": 0.5,
        "attack": 0.1, "release": 0.1, "layers": [{"wave": "square", "frequency": 100}]})"),
                                             clip, error))
        << error;
    EXPECT_EQ(clip.samples.size(), static_cast<size_t>(0.5 * AudioClip::kSampleRate));
    EXPECT_EQ(clip.samples.front(), 0);                    // faded in from silence
    // The sign depends on which half of the wave this sample falls in, so only its size is
    // compared; 32767 is the largest signed 16-bit value. The index must stay clear of the attack
    // and the release.
    EXPECT_NEAR(std::abs(clip.samples[11025]), 32767, 1);  // full square wave in the middle
    EXPECT_LT(std::abs(clip.samples.back()), 400);         // faded out
}

TEST(AudioClips, BadRecipesAreRefusedWithAReason) {
    // In order: no name, no duration, a negative duration, one that is too long, an unknown wave,
    // a layer that is not an object, and a duration given as text.
    const char* bad[] = {
        R"({"duration": 1, "layers": []})",
        R"({"name": "x", "layers": []})",
        R"({"name": "x", "duration": -1, "layers": []})",
        R"({"name": "x", "duration": 1000, "layers": []})",
        R"({"name": "x", "duration": 1, "layers": [{"wave": "organ"}]})",
        R"({"name": "x", "duration": 1, "layers": [3]})",
        R"({"name": "x", "duration": "long", "layers": []})",
    };
    for (const char* recipe : bad) {
        // Made anew for each recipe, so a reason left by the one before cannot pass for this
        // one's.
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(AudioClipLibrary::Synthesise(json::parse(recipe), clip, error)) << recipe;
        EXPECT_FALSE(error.empty()) << recipe;
    }
}

TEST_F(Sources, PlayAdvancesTimeUntilTheClipEndsUnlessItLoops) {
    AudioSource* once = Make(R"({"components": [{"type": "AudioSource", "clip": "hit"}]})");
    AudioSource* looped = Make(R"({"components": [{"type": "AudioSource", "clip": "hit",
        "loop": true, "pitch": 2}]})");
    ASSERT_NE(once, nullptr);
    EXPECT_FALSE(once->isPlaying());
    once->Play();
    looped->Play();
    EXPECT_FLOAT_EQ(once->clipLength(), 0.18f);
    // 0.1 s is inside the 0.18 s clip. The next 0.1 s passes its end, where the source stops by
    // itself and its time goes back to 0.
    world.Advance(0.1);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 0.1f, 1e-4f);
    world.Advance(0.1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0);
    EXPECT_TRUE(looped->isPlaying());
    // 0.2 s at pitch 2 is 0.4 s of clip; two full rounds of 0.18 s leave 0.04 s.
    EXPECT_NEAR(looped->time(), std::fmod(0.4f, 0.18f), 1e-3f);  // twice as fast, wrapped
}

TEST_F(Sources, PauseHoldsTheTimeAndStopResetsIt) {
    AudioSource* s = Make(R"({"components": [{"type": "AudioSource", "clip": "wind"}]})");
    s->Play();
    world.Advance(0.5);
    s->Pause();
    world.Advance(0.5);
    // The half second spent paused is not counted, so the time reaches 1.0 only after another 0.5
    // s of play. A paused source still reports that it is playing; only Stop ends that.
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    EXPECT_TRUE(s->isPlaying());
    s->UnPause();
    world.Advance(0.5);
    EXPECT_NEAR(s->time(), 1.0f, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
}

TEST_F(Sources, StartTimeSeeksWithinTheClip) {
    AudioSource* s = Make(R"({"components": [{"type": "AudioSource", "clip": "wind",
        "playOnAwake": true, "loop": true}]})");
    // Nothing here calls Play: playOnAwake has started the source by the time it is returned, and
    // that counts as one play.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playCount(), 1u);
    s->SetTime(2.5f);
    EXPECT_EQ(s->time(), 2.5f);
    // A time past the end is cut back to 4 s rather than wrapped, even though this source loops,
    // and a negative one becomes 0.
    s->SetTime(99);
    EXPECT_EQ(s->time(), 4.0f);
    s->SetTime(-1);
    EXPECT_EQ(s->time(), 0);
}

TEST_F(Sources, AnUnknownClipWarnsButStillKeepsItsState) {
    LogCapture capture(world.log());
    AudioSource* s = Make(R"({"components": [{"type": "AudioSource", "clip": "kazoo"}]})");
    s->Play();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no sound named \"kazoo\""));
    // With no clip the length is 0, and that must not be taken as an end already reached: the
    // source goes on playing until it is told otherwise.
    world.Advance(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clipLength(), 0);
}

// A world nobody watches (a bot's, a hundred in one process) hears nothing:
// its sources keep their state, but no clip is synthesised and nothing warns.
TEST(UnwatchedSources, KeepTheirStateWithoutMakingAnyClip) {
    // The clip named below is one of the shipped sounds, so it is the unwatched world and not a
    // bad name that keeps the library from loading.
    World bot(WorldOptions{.name = "bot", .watched = false});
    LogCapture capture(bot.log());
    GameObject* o = bot.InstantiateDefinition(
        json::parse(R"({"components": [{"type": "AudioSource", "clip": "footstep"}]})"));
    auto* source = o->GetComponent<AudioSource>();
    source->Play();
    bot.Advance(1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(bot.registry<AudioClipLibrary>().loaded());
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

TEST_F(Sources, OneShotsWaitForTheAudioServiceAndAreBounded) {
    AudioSource* s = Make(R"({"components": [{"type": "AudioSource"}]})");
    // Nothing in this world empties the queue, so ten requests fill it to its limit. The last one
    // has a different name: finding it at the back shows that the newest request is kept when the
    // queue is full.
    for (int i = 0; i < 10; ++i)
        s->PlayOneShot(i == 9 ? "shot" : "click", 0.5f);
    ASSERT_EQ(s->pendingOneShots().size(), AudioSource::kMaxPendingOneShots);
    EXPECT_EQ(s->pendingOneShots().back().clip, "shot");
    // One-shots do not make the source itself count as playing.
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Sources, LoudnessFallsWithDistanceAsFarAsSpatialBlendSays) {
    AudioSource* s = Make(R"({"position": [0, 0, 10], "components": [{"type": "AudioSource",
        "volume": 0.8, "minDistance": 2, "maxDistance": 50}]})");
    struct Case {
        float blend;
        Vector3 listener;
        float expected;
    };
    // The source stands at z = 10 with volume 0.8. A listener at z = 6 is 4 m away, so minDistance
    // / distance = 2 / 4 halves it to 0.4. At a blend of 0.5 the result is midway between the flat
    // 0.8 and that 0.4, which is 0.6.
    const Case cases[] = {
        {0, {0, 0, 100}, 0.8f},   // 2D: the same everywhere
        {1, {0, 0, 9}, 0.8f},     // within minDistance
        {1, {0, 0, 6}, 0.4f},     // 4 m: half
        {1, {0, 0, 70}, 0},       // beyond maxDistance
        {0.5f, {0, 0, 6}, 0.6f},  // half positional
    };
    for (const Case& c : cases) {
        s->spatialBlend = c.blend;
        EXPECT_NEAR(s->VolumeAt(c.listener), c.expected, 1e-5f) << c.blend << " " << c.listener.z;
    }
    // A listener 1 m away would otherwise hear the full 0.8, so the 0 comes from mute alone.
    s->mute = true;
    EXPECT_EQ(s->VolumeAt({0, 0, 9}), 0);
}

TEST_F(Sources, PanIsWhereTheSoundIsSeenFromTheListener) {
    // The second argument of PanFor is the listener's right-hand direction. Pan is how far the
    // direction to the sound lies along it: from the origin the sound is at +X, giving 1 or -1,
    // and from (5, 0, -5) it lies along +Z, at right angles, giving 0.
    AudioSource* s = Make(R"({"position": [5, 0, 0], "components": [{"type": "AudioSource",
        "spatialBlend": 1}]})");
    EXPECT_NEAR(s->PanFor({0, 0, 0}, {1, 0, 0}), 1, 1e-5f);    // to the right
    EXPECT_NEAR(s->PanFor({0, 0, 0}, {-1, 0, 0}), -1, 1e-5f);  // turned round: to the left
    EXPECT_NEAR(s->PanFor({5, 0, -5}, {1, 0, 0}), 0, 1e-5f);   // straight ahead
    // A source that is not positional stays in the middle wherever it stands.
    s->spatialBlend = 0;
    EXPECT_EQ(s->PanFor({0, 0, 0}, {1, 0, 0}), 0);
}
