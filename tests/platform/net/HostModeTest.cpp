/*
 * Runs a host, one manager that is server and client in the same world, and checks what this means
 * for its objects, callbacks and remote calls. The fixture starts the host and steps its world
 * until the local player exists, so each test begins with a live player. Changes made on that
 * player are then read back from the lists its component records. A second world with its own
 * manager joins where a real remote side is needed, and both worlds are stepped together from then
 * on.
 */
#include <gtest/gtest.h>

#include "NetTestSession.h"
#include "RecordingManager.h"
#include "support/WorldStepper.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Holds the host world and a stepper that advances only this world, so a test with a remote client
// needs a second stepper over both. player points at a component inside the world and must not be
// used after StopHost, which removes the creatures.
struct HostMode : ::testing::Test {
    LoggedWorld host = MakeWorld("host");
    WorldStepper alone{host.world.get()};
    RecordingManager* manager = nullptr;
    NetTestCreature* player = nullptr;

    void SetUp() override {
        manager = AddManager(*host.world);
        ASSERT_TRUE(manager->StartHost());
        // localPlayer() may still be null when StartHost returns, so the wait must come before the
        // component is fetched from it.
        ASSERT_TRUE(alone.StepUntil([&] { return manager->client().localPlayer() != nullptr; }));
        player = manager->client().localPlayer()->GetComponent<NetTestCreature>();
    }
};

}  // namespace

TEST_F(HostMode, TheHostsPlayerIsOneObjectThatIsServerAndClientAtOnce) {
    EXPECT_EQ(manager->mode(), NetworkManagerMode::Host);
    EXPECT_TRUE(player->isServer());
    EXPECT_TRUE(player->isClient());
    EXPECT_TRUE(player->isLocalPlayer());
    EXPECT_TRUE(player->isOwned());
    // Server and client share one instance here; a second creature would mean that the host's
    // client had spawned its own copy.
    EXPECT_EQ(host.world->FindObjectsOfType<NetTestCreature>().size(), 1u);
    EXPECT_EQ(player->netIdentity(), manager->server().FindSpawned(player->netId()));
    EXPECT_EQ(player->connectionToClient(), manager->server().localConnection());
    // The host's own connection has id 0, while remote connections count from 1.
    EXPECT_EQ(player->connectionToClient()->connectionId(), 0);
    // Comparing the whole list fixes the order and also fails when a callback runs twice.
    EXPECT_EQ(player->events, (std::vector<std::string>{"startServer", "startClient",
                                                        "startAuthority", "startLocalPlayer"}));
    EXPECT_EQ(
        manager->moments,
        (std::vector<std::string>{
            "OnStartHost", "OnStartServer", "OnStartClient", "OnServerConnect connection(0)",
            "OnClientConnect", "OnServerReady connection(0)", "OnServerAddPlayer connection(0)"}));
}

TEST_F(HostMode, NotificationsCommandsAndCallsAllRunOnTheHost) {
    player->health = 60;
    // The hook runs during the assignment, before any frame is stepped, and gets the starting
    // value 100 with the new 60.
    EXPECT_EQ(player->healthChanges, (std::vector<std::pair<int32_t, int32_t>>{{100, 60}}));
    player->items.Add(9);
    player->cooldowns.Set(4, 1.0);
    // The entry reads operation, index, old, new: operation 0 at index 0 replaced nothing (0) with
    // 9. The map entry below reads operation 0, key 4, value 1.
    EXPECT_EQ(player->listChanges, std::vector<std::string>{"0 0 0 9"});
    EXPECT_EQ(player->mapChanges, std::vector<std::string>{"0 4 1"});
    player->CmdHit(10);
    player->RpcShout("all");
    player->TargetWhisper(5);
    // The whisper is the last of the three calls, so its arrival is taken as the sign that the
    // command and the rpc have run too. Health is then 60 - 10 = 50.
    ASSERT_TRUE(alone.StepUntil([&] { return !player->whispers.empty(); }));
    EXPECT_EQ(player->health.get(), 50);
    EXPECT_EQ(player->shouts, std::vector<std::string>{"all"});
    EXPECT_EQ(player->whispers, std::vector<int32_t>{5});
}

TEST_F(HostMode, ARemoteClientPlaysWithTheHost) {
    LoggedWorld remote = MakeWorld("remote");
    WorldStepper withRemote{host.world.get(), remote.world.get()};
    auto* remoteManager = AddManager(*remote.world);
    // The remote manager must have the host's actual port before StartClient uses it to connect.
    remoteManager->port = manager->server().port();
    ASSERT_TRUE(remoteManager->StartClient());
    EXPECT_TRUE(remoteManager->client().isConnecting());
    ASSERT_TRUE(
        withRemote.StepUntil([&] { return remoteManager->client().localPlayer() != nullptr; }));
    auto* mine = remoteManager->client().localPlayer()->GetComponent<NetTestCreature>();
    // Two objects are expected on the remote client: its own player and the host's.
    ASSERT_TRUE(withRemote.StepUntil(
        [&] { return remoteManager->client().objects().spawned().size() == 2; }));
    // The net id is the same on both sides, so it leads from the remote copy to the server's
    // object in the host world.
    auto* hostsOnServer =
        manager->server().FindSpawned(mine->netId())->GetComponent<NetTestCreature>();
    EXPECT_TRUE(hostsOnServer->isClient()) << "the host's client sees the remote player too";
    EXPECT_FALSE(hostsOnServer->isOwned());

    mine->CmdHit(25);
    // The command changes health on the server first, 100 - 25 = 75, and the remote copy follows
    // by replication, hence two separate waits.
    ASSERT_TRUE(withRemote.StepUntil([&] { return hostsOnServer->health.get() == 75; }));
    EXPECT_EQ(hostsOnServer->healthChanges.back(), (std::pair<int32_t, int32_t>{100, 75}));
    ASSERT_TRUE(withRemote.StepUntil([&] { return mine->health.get() == 75; }));

    manager->StopHost();
    EXPECT_EQ(manager->mode(), NetworkManagerMode::Offline);
    // The host goes offline at once, but the remote client notices only after further frames.
    ASSERT_TRUE(withRemote.StepUntil([&] { return !remoteManager->client().active(); }));
    EXPECT_TRUE(remoteManager->Saw("OnClientDisconnect"));
    withRemote.Step();
    EXPECT_TRUE(host.world->FindObjectsOfType<NetTestCreature>().empty());
    EXPECT_TRUE(remote.world->FindObjectsOfType<NetTestCreature>().empty());
}

TEST_F(HostMode, ObjectsTheHostDoesNotObserveAreHiddenNotDestroyed) {
    GameObject* ghost = host.world->Instantiate("Ghost");
    auto* visibility = ghost->GetComponent<NetTestVisibility>();
    // Set before Spawn, because spawning already decides the observers and reports the first
    // visibility, false.
    visibility->forceHidden = true;
    ASSERT_TRUE(manager->server().Spawn(*ghost));
    EXPECT_EQ(visibility->hostVisibility, std::vector<bool>{false});
    visibility->forceHidden = false;
    ghost->GetComponent<NetworkIdentity>()->RebuildObservers();
    EXPECT_EQ(visibility->hostVisibility, (std::vector<bool>{false, true}));
    // Visibility is reported during the rebuild, but the object counts as a client object only
    // once frames have been stepped.
    ASSERT_TRUE(
        alone.StepUntil([&] { return ghost->GetComponent<NetworkIdentity>()->isClient(); }));
    visibility->forceHidden = true;
    ghost->GetComponent<NetworkIdentity>()->RebuildObservers();
    EXPECT_EQ(visibility->hostVisibility.back(), false);
    EXPECT_NE(host.world->Find("Ghost"), nullptr);
}
