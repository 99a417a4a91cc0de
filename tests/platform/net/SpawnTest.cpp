/*
 * Runs a server world and one or two client worlds through a NetTestSession and checks what
 * becomes of networked objects on both sides: spawning, late joining, destroying, unspawning,
 * references, player ownership and objects placed in a scene. Most tests change the server's
 * object, note its netId, step the session until the clients have caught up, and then look up each
 * client's copy by that id. The id is the link between the worlds, since each has its own
 * GameObject for the same thing. It has to be read while the object is still spawned, because
 * unspawning sets it back to 0.
 */
#include <gtest/gtest.h>

#include "NetTestSession.h"
#include "platform/net/SceneIds.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Both clients are connected and ready before a test body runs; if StartAll fails, the fatal
// assertion in SetUp keeps the body from running. Tests that need a client to join late, or
// objects placed before listening, build their own session instead.
struct Spawning : ::testing::Test {
    NetTestSession session{2};
    void SetUp() override { ASSERT_TRUE(session.StartAll()); }
};

}  // namespace

TEST_F(Spawning, EveryReadyClientGetsTheObjectWithItsFullState) {
    // Instantiate alone puts the object in the server's world without telling the clients.
    // Everything set from here to Spawn therefore has to reach them as part of the initial state,
    // not as later changes.
    GameObject* object = session.serverWorld().Instantiate("Creature", {1, 2, 3});
    object->SetName("Grey Wolf");
    auto* creature = session.OnServer(object);
    creature->health = 42;
    creature->label = "wolf";
    creature->items.Add(7);
    creature->items.Add(8);
    creature->cooldowns.Set(5, 2.5);
    ASSERT_TRUE(session.server->Spawn(*object));
    const uint32_t netId = creature->netId();
    // Ids start at 1 and nothing was spawned before in this session; 0 is what an unspawned object
    // reports.
    EXPECT_EQ(netId, 1u);

    for (int i = 0; i < 2; ++i) {
        auto* copy = session.AwaitOnClient(i, netId);
        ASSERT_NE(copy, nullptr) << "client " << i;
        EXPECT_EQ(copy->health.get(), 42);
        EXPECT_EQ(copy->label.get(), "wolf");
        EXPECT_EQ(copy->items.items(), (std::vector<int32_t>{7, 8}));
        EXPECT_EQ(copy->cooldowns.entries().at(5), 2.5);
        // Two items were added before Spawn, so a count below 2 would mean OnStartClient ran
        // before the list was filled.
        EXPECT_EQ(copy->itemsSeenAtStartClient, 2) << "state arrives before OnStartClient";
        EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
        EXPECT_TRUE(copy->isClient());
        EXPECT_FALSE(copy->isServer());
        EXPECT_FALSE(copy->isOwned());
        EXPECT_EQ(copy->gameObject().templateName(), "Creature");
        EXPECT_EQ(copy->gameObject().name(), "Grey Wolf")
            << "the server's name, not the template's";
        // One notification holding old and new value: the copy starts at 100 and goes straight to
        // the server's 42.
        EXPECT_EQ(copy->healthChanges, (std::vector<std::pair<int32_t, int32_t>>{{100, 42}}));
        EXPECT_TRUE(copy->listChanges.empty()) << "a whole list arrives without notifications";
    }
    // The server's own object sees no client events, even with two clients observing it.
    EXPECT_EQ(creature->events, std::vector<std::string>{"startServer"});
    EXPECT_EQ(creature->netIdentity()->observers().size(), 2u);
}

TEST(LateObserver, GetsTheCurrentStateAndNoChangeTwice) {
    NetTestSession session(2);
    ASSERT_TRUE(session.Listen());
    ASSERT_TRUE(session.Connect(0) && session.Ready(0));
    GameObject* object = session.SpawnOnServer("Creature");
    auto* creature = session.OnServer(object);
    // Far longer than the 0.2 and 0.3 stepped below, so the interval running out cannot be what
    // delivers the second item.
    creature->syncInterval = 10;  // the second change waits for the interval
    creature->items.Add(1);
    creature->health = 10;
    ASSERT_NE(session.AwaitOnClient(0, creature->netId()), nullptr);
    ASSERT_TRUE(session.StepUntil(
        [&] { return session.OnClient(0, creature->netId())->items.size() == 1; }));
    creature->items.Add(2);
    session.StepFor(0.2);
    EXPECT_EQ(session.OnClient(0, creature->netId())->items.size(), 1) << "still waiting";

    // The second client joins while item 2 is still waiting for the first. The newcomer's full
    // state already holds {1, 2}; applying the waiting change on top would give {1, 2, 2}. The
    // first client must have item 2 by now as well, long before the interval of 10 is over.
    ASSERT_TRUE(session.Connect(1) && session.Ready(1));
    session.StepFor(0.3);
    for (int i = 0; i < 2; ++i) {
        auto* copy = session.OnClient(i, creature->netId());
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_EQ(copy->items.items(), (std::vector<int32_t>{1, 2})) << "client " << i;
        EXPECT_EQ(copy->health.get(), 10);
    }
}

TEST_F(Spawning, DestroyOnTheServerRemovesEveryCopy) {
    GameObject* object = session.SpawnOnServer("Creature");
    const uint32_t netId = session.OnServer(object)->netId();
    ASSERT_NE(session.AwaitOnClient(1, netId), nullptr);
    session.server->Destroy(*object);
    // Looking by id and by name covers both the client's table of spawned objects and the
    // GameObject in its world.
    EXPECT_TRUE(session.StepUntil([&] {
        return !session.OnClient(0, netId) && !session.OnClient(1, netId) &&
               !session.clientWorld(1).Find("Creature");
    }));
    EXPECT_EQ(session.server->FindSpawned(netId), nullptr);

    // Destroying through the world alone works the same way.
    GameObject* second = session.SpawnOnServer("Creature");
    const uint32_t secondId = session.OnServer(second)->netId();
    ASSERT_NE(session.AwaitOnClient(0, secondId), nullptr);
    // The server is not told directly here, yet the clients' copies must still go.
    session.serverWorld().Destroy(second);
    EXPECT_TRUE(session.StepUntil([&] { return !session.OnClient(0, secondId); }));
}

TEST_F(Spawning, UnspawnKeepsTheServersObjectAndRemovesTheCopies) {
    GameObject* object = session.SpawnOnServer("Creature");
    auto* creature = session.OnServer(object);
    // Kept in a local because UnSpawn clears the id on the object, and the clients' copies can be
    // found only by the old one.
    const uint32_t netId = creature->netId();
    ASSERT_NE(session.AwaitOnClient(0, netId), nullptr);
    session.server->UnSpawn(*object);
    EXPECT_EQ(creature->netId(), 0u);
    EXPECT_FALSE(creature->isServer());
    EXPECT_EQ(creature->events.back(), "stopServer");
    EXPECT_TRUE(session.StepUntil([&] { return !session.OnClient(0, netId); }));
    EXPECT_NE(session.serverWorld().Find("Creature"), nullptr);
}

TEST_F(Spawning, ReferencesTravelAsNetIdsAndResolveToTheReceiversCopy) {
    GameObject* hunter = session.SpawnOnServer("Creature");
    GameObject* prey = session.SpawnOnServer("Creature");
    session.OnServer(hunter)->target = prey;
    EXPECT_EQ(session.OnServer(hunter)->target.get(), prey);
    const uint32_t hunterId = session.OnServer(hunter)->netId();
    const uint32_t preyId = session.OnServer(prey)->netId();
    // Waits for the id rather than the object, so the checks below show that the id resolves to
    // this client's own copy of the prey and not to the server's pointer.
    ASSERT_TRUE(session.StepUntil([&] {
        auto* copy = session.OnClient(0, hunterId);
        return copy && copy->target.netId() == preyId;
    }));
    auto* hunterCopy = session.OnClient(0, hunterId);
    EXPECT_EQ(hunterCopy->target.get(), &session.OnClient(0, preyId)->gameObject());
    EXPECT_EQ(hunterCopy->targetChanges.back(), &session.OnClient(0, preyId)->gameObject());

    session.OnServer(hunter)->target = nullptr;
    ASSERT_TRUE(session.StepUntil([&] { return hunterCopy->target.netId() == 0; }));
    EXPECT_EQ(hunterCopy->target.get(), nullptr);

    // A reference to an object this client does not have reads as none.
    session.OnServer(hunter)->target = prey;
    // No step runs between setting the target and destroying the prey, so the client must cope
    // with a reference whose object is gone.
    session.server->Destroy(*prey);
    // A fixed wait, because the target already reads as null before these changes and waiting for
    // null could succeed at once.
    session.StepFor(0.3);
    EXPECT_EQ(hunterCopy->target.get(), nullptr);
}

// Three refusals: an object with an identity but no template, one with a template but no identity,
// and one that is already spawned.
TEST_F(Spawning, ASpawnOfAnUnknownTemplateIsRefusedOnTheServer) {
    GameObject* plain = session.serverWorld().CreateObject("Plain");
    plain->AddComponent<NetworkIdentity>();
    EXPECT_FALSE(session.server->Spawn(*plain));
    EXPECT_TRUE(session.serverLog().Contains(
        LogLevel::Error, "Spawn: Plain was not made from a template, so clients cannot build it"));
    GameObject* rock = session.serverWorld().Instantiate("Rock");
    EXPECT_FALSE(session.server->Spawn(*rock));
    EXPECT_TRUE(
        session.serverLog().Contains(LogLevel::Error, "Spawn: Rock has no NetworkIdentity"));
    GameObject* twice = session.SpawnOnServer("Creature");
    EXPECT_FALSE(session.server->Spawn(*twice));
}

TEST_F(Spawning, APlayerIsOwnedByItsConnectionAndIsTheLocalPlayerThere) {
    GameObject* player = session.serverWorld().Instantiate("Creature");
    // The player was only instantiated, so this call also has to spawn it; both clients then
    // receive a copy, but just the first one owns it.
    ASSERT_TRUE(session.server->AddPlayerForConnection(session.connectionOf(0), *player));
    auto* creature = session.OnServer(player);
    EXPECT_EQ(session.connectionOf(0).identity(), creature->netIdentity());
    EXPECT_EQ(creature->connectionToClient(), &session.connectionOf(0));
    auto* mine = session.AwaitOnClient(0, creature->netId());
    auto* theirs = session.AwaitOnClient(1, creature->netId());
    ASSERT_TRUE(mine && theirs);
    EXPECT_TRUE(mine->isLocalPlayer());
    EXPECT_TRUE(mine->isOwned());
    EXPECT_EQ(session.clients[0]->localPlayer(), mine->netIdentity());
    // The order matters: authority is announced after the client start, and the local player last.
    EXPECT_EQ(mine->events,
              (std::vector<std::string>{"startClient", "startAuthority", "startLocalPlayer"}));
    EXPECT_FALSE(theirs->isLocalPlayer());
    EXPECT_FALSE(theirs->isOwned());
    EXPECT_EQ(theirs->events, std::vector<std::string>{"startClient"});
    // Repeating the call for a connection that already has its player must fail.
    EXPECT_FALSE(session.server->AddPlayerForConnection(session.connectionOf(0), *player));
}

TEST_F(Spawning, ADisconnectDestroysThePlayerEverywhereAndCleansTheClient) {
    GameObject* player = session.serverWorld().Instantiate("Creature");
    ASSERT_TRUE(session.server->AddPlayerForConnection(session.connectionOf(0), *player));
    // Owned by no connection, so it must outlive the first client's disconnect.
    GameObject* other = session.SpawnOnServer("Creature");
    const uint32_t playerId = session.OnServer(player)->netId();
    const uint32_t otherId = session.OnServer(other)->netId();
    ASSERT_NE(session.AwaitOnClient(1, playerId), nullptr);
    ASSERT_NE(session.AwaitOnClient(0, otherId), nullptr);

    session.clients[0]->Disconnect();
    // Checked without stepping: Disconnect cleans up the client's side at once, while the server
    // and the other client need steps to notice.
    EXPECT_FALSE(session.clients[0]->active());
    EXPECT_TRUE(session.clients[0]->objects().spawned().empty());
    EXPECT_EQ(session.clients[0]->localPlayer(), nullptr);
    ASSERT_TRUE(session.StepUntil([&] {
        return session.server->connections().size() == 1 && !session.OnClient(1, playerId);
    }));
    EXPECT_EQ(session.server->FindSpawned(playerId), nullptr);
    EXPECT_NE(session.server->FindSpawned(otherId), nullptr);
    EXPECT_EQ(session.serverWorld().FindObjectsOfType<NetTestCreature>().size(), 1u);
    EXPECT_EQ(session.clientWorld(0).FindObjectsOfType<NetTestCreature>().size(), 0u);
    // The departed client has also left the observers, which leaves the second client.
    EXPECT_EQ(session.OnServer(other)->netIdentity()->observers().size(), 1u);
}

TEST(SceneObjects, AreSpawnedByTheServerAndMatchedByTheirSceneId) {
    NetTestSession session(1);
    // Two chests share a name, so a match by name could not tell them apart. Both worlds are
    // filled in the same order before the server listens, and the comparisons by index below rely
    // on that order.
    auto place = [](World& world) {
        for (const char* name : {"Chest", "Door", "Chest"})
            world.InstantiateDefinition(
                {{"name", name},
                 {"components", {{{"type", "NetworkIdentity"}}, {{"type", "NetTestCreature"}}}}});
    };
    place(session.serverWorld());
    place(session.clientWorld(0));
    // Only the server's copy of the second chest is changed before spawning.
    auto serverChests = session.serverWorld().FindObjectsOfType<NetTestCreature>();
    // Index 2 is the last object placed. Its label must turn up on the client's object at the same
    // index and so shows that the chests were not swapped.
    serverChests[2]->label = "second chest";
    ASSERT_TRUE(session.Listen());
    session.server->SpawnSceneObjects();
    EXPECT_EQ(session.server->objects().spawned().size(), 3u);
    ASSERT_TRUE(session.Connect(0));
    ASSERT_TRUE(session.Ready(0));

    auto clientCreatures = session.clientWorld(0).FindObjectsOfType<NetTestCreature>(true);
    // Building new copies beside the placed ones would give six.
    ASSERT_EQ(clientCreatures.size(), 3u) << "matched, not built a second time";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(clientCreatures[i]->netId(), serverChests[i]->netId()) << i;
        EXPECT_EQ(clientCreatures[i]->netIdentity()->sceneId(),
                  serverChests[i]->netIdentity()->sceneId());
        EXPECT_TRUE(clientCreatures[i]->gameObject().activeSelf());
    }
    EXPECT_EQ(clientCreatures[2]->label.get(), "second chest");
    EXPECT_NE(serverChests[0]->netIdentity()->sceneId(), serverChests[2]->netIdentity()->sceneId());
}

// The client's world holds an object with a NetworkIdentity that the server never spawns. Find
// must not return it once the client is ready, and disconnecting must not bring it back.
TEST(SceneObjects, ThatTheServerDoesNotHaveWaitInactiveOnTheClient) {
    NetTestSession session(1);
    session.clientWorld(0).InstantiateDefinition(
        {{"name", "Stray"}, {"components", {{{"type", "NetworkIdentity"}}}}});
    ASSERT_TRUE(session.StartAll());
    EXPECT_FALSE(session.clientWorld(0).Find("Stray"));
    session.clients[0]->Disconnect();
    EXPECT_FALSE(session.clientWorld(0).Find("Stray"));
}
