// The heartbeat is heard only for one's own player, louder as its health falls.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "player/PlayerHeartbeat.h"
#include "support/KestrowSession.h"
#include "vitals/Health.h"

namespace kestrow::testing {
namespace {

// The game's class with a heartbeat wired to its audio source and health.
void AddHeartbeatClass(World& world) {
    // Works on a copy of the template, so the added component goes into Listener alone and
    // Survivor keeps its own list.
    nlohmann::json survivor = *world.templates().Find("Survivor");
    survivor["name"] = "Listener";
    survivor["components"].push_back(
        {{"type", "PlayerHeartbeat"}, {"audioSource", "@:AudioSource"}, {"health", "@:Health"}});
    world.templates().Add("Listener", survivor);
}

float Volume(GameObject& player) {
    return player.GetComponent<AudioSource>()->volume;
}

TEST(Heartbeat, IsLoudestForOnesOwnPlayerAtLowHealthAndSilentForEveryoneElse) {
    KestrowSession session(2);
    // Each peer has its own world with its own templates, so the class goes into all three before
    // the server starts and names it as the only player class.
    for (KestrowPeer* peer : {&session.server(), &session.client(0), &session.client(1)})
        AddHeartbeatClass(*peer->world);
    session.server().manager->playerClasses = {"Listener"};
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.Play(0, "alice", "Aragorn"));
    ASSERT_TRUE(session.Play(1, "bob", "Boromir"));
    Player* aragorn = session.ServerPlayer("Aragorn");
    ASSERT_NE(aragorn, nullptr);
    // A quarter of full health should give a volume of about 1 - 0.25 = 0.75, well clear of the
    // 0.5 bound checked below.
    aragorn->health->SetCurrent(aragorn->health->max() / 4);
    const uint32_t netId = aragorn->netId();
    NetworkIdentity* own = nullptr;
    NetworkIdentity* seen = nullptr;
    // Both pointers are looked up afresh on each try. Waiting for the owner's copy to show the
    // lowered health matters, since the spawned object alone could still carry the old value.
    ASSERT_TRUE(session.StepUntil([&] {
        own = session.client(0).client().FindSpawned(netId);
        seen = session.client(1).client().FindSpawned(netId);
        return own && seen && own->GetComponent<Health>()->current() == aragorn->health->current();
    }));
    // One more frame lets the heartbeat set its volume from the health that has just arrived.
    session.Step();
    EXPECT_NEAR(Volume(own->gameObject()), 1 - own->GetComponent<Health>()->Percent(), 1e-6);
    EXPECT_GT(Volume(own->gameObject()), 0.5f);
    EXPECT_EQ(Volume(seen->gameObject()), 0);
    EXPECT_EQ(Volume(aragorn->gameObject()), 0);  // the server hears nobody
}

}  // namespace
}  // namespace kestrow::testing
