/*
 * Checks how the mixer service turns the state of audio sources into channels. Tests change a
 * source and then run a frame, since it is during the world's step that the service starts, keeps
 * or frees channels. Results are read back as one source's channel, where -1 means none, or as the
 * number of channels in use.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/client/MixerAudioService.h"
#include "platform/engine/World.h"

using namespace kestrow;

namespace {

// SDL's dummy driver: a real mixer and real channels, and no sound card needed.
struct Mixer : ::testing::Test {
    // Runs before the first fixture is built, and it must: the mixer is a fixture member, so
    // setting the driver in SetUp would come after its construction.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    World world{{.name = "client", .headless = false}};
    MixerAudioService& mixer = world.AddService<MixerAudioService>(world);

    // The fields are pasted into the component's JSON as they stand, so they must be written as
    // key and value pairs without outer braces.
    AudioSource* Source(const char* fields, Vector3 position = {0, 0, 0}) {
        auto definition = nlohmann::json::parse(
            std::string(R"({"components": [{"type": "AudioSource", )") + fields + "}]}");
        definition["position"] = {position.x, position.y, position.z};
        return world.InstantiateDefinition(definition)->GetComponent<AudioSource>();
    }
    void Frame() { world.Step(0.02f); }
};

}  // namespace

TEST_F(Mixer, PlayingSourcesGetAChannelAndStoppedOnesLoseIt) {
    ASSERT_TRUE(mixer.ready());
    AudioSource* wind = Source(R"("clip": "wind", "loop": true)");
    AudioSource* silent = Source(R"("clip": "fire")");
    wind->Play();
    Frame();
    int ch = mixer.ChannelOf(*wind);
    ASSERT_GE(ch, 0);
    EXPECT_EQ(mixer.ChannelOf(*silent), -1);
    EXPECT_EQ(mixer.playingChannels(), 1);
    Frame();
    EXPECT_EQ(mixer.ChannelOf(*wind), ch);  // a continuing sound keeps its channel
    wind->Stop();
    Frame();
    EXPECT_EQ(mixer.ChannelOf(*wind), -1);
    EXPECT_EQ(mixer.playingChannels(), 0);
}

TEST_F(Mixer, PlayAgainRestartsOnOneChannel) {
    AudioSource* hit = Source(R"("clip": "hit")");
    hit->Play();
    Frame();
    hit->Play();
    Frame();
    EXPECT_EQ(mixer.playingChannels(), 1);
}

TEST_F(Mixer, OneShotsPlayAlongsideAndRingOutAfterTheirSourceGoes) {
    AudioSource* gun = Source(R"("clip": "wind", "loop": true)");
    gun->Play();
    gun->PlayOneShot("shot");
    gun->PlayOneShot("shot");
    Frame();
    // One channel for the loop and one for each shot: the same clip asked for twice in a frame is
    // not merged.
    EXPECT_EQ(mixer.playingChannels(), 3);
    EXPECT_TRUE(gun->pendingOneShots().empty());
    world.Destroy(&gun->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(mixer.playingChannels(), 2);  // the loop stopped, the shots go on
}

TEST_F(Mixer, DisabledSourcesFallSilent) {
    AudioSource* fire = Source(R"("clip": "fire", "loop": true)");
    fire->Play();
    Frame();
    // Stop is not called, so disabling alone has to free the channel.
    fire->SetEnabled(false);
    Frame();
    EXPECT_EQ(mixer.playingChannels(), 0);
}
