/*
 * Checks which clients receive a spawned object and what happens when that set changes. The tests
 * flip a flag on a visibility component, then ask the object's identity to rebuild its observers
 * or to show or hide it for one connection. The result is read on the client side by looking up
 * the server's net id there. Changes take frames to arrive, so expected ones are polled for, while
 * a change that must not happen is given a fixed time to show up.
 */
#include <gtest/gtest.h>

#include "NetTestSession.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Prepares three clients but connects and readies only 0 and 1; client 2 stays free to join late
// or to remain unready.
struct Interest : ::testing::Test {
    NetTestSession session{3};
    void SetUp() override {
        ASSERT_TRUE(session.Listen());
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(session.Connect(i) && session.Ready(i));
    }
    // Spawns a ghost, with no owner unless one is given. The hidden flag is set before Spawn so
    // that the first set of observers already respects it.
    GameObject* SpawnGhost(NetworkConnectionToClient* owner = nullptr, bool hidden = false) {
        GameObject* ghost = session.serverWorld().Instantiate("Ghost");
        ghost->GetComponent<NetTestVisibility>()->forceHidden = hidden;
        EXPECT_TRUE(session.server->Spawn(*ghost, owner));
        return ghost;
    }
    // Tells whether the client holds a copy under the server's net id. The object must carry a
    // NetTestCreature and be spawned, since its id is read without a null check.
    bool Sees(int client, GameObject* object) {
        return session.OnClient(client, session.OnServer(object)->netId()) != nullptr;
    }
};

}  // namespace

TEST_F(Interest, AHiddenObjectLeavesEveryObserverAtTheNextRebuildAndComesBack) {
    GameObject* ghost = SpawnGhost();
    ASSERT_TRUE(session.StepUntil([&] { return Sees(0, ghost) && Sees(1, ghost); }));
    // The flag alone sends nothing; the observers are asked again only by RebuildObservers.
    ghost->GetComponent<NetTestVisibility>()->forceHidden = true;
    session.StepFor(0.1);
    EXPECT_TRUE(Sees(0, ghost)) << "nothing changes before the rebuild";
    ghost->GetComponent<NetworkIdentity>()->RebuildObservers();
    ASSERT_TRUE(session.StepUntil([&] { return !Sees(0, ghost) && !Sees(1, ghost); }));
    EXPECT_TRUE(session.clientWorld(0).FindObjectsOfType<NetTestCreature>().empty());

    ASSERT_TRUE(session.Connect(2) && session.Ready(2));
    EXPECT_FALSE(Sees(2, ghost)) << "refused to a new connection while hidden";

    // Changed while no client observes the ghost, so 33 can reach client 2 only as part of the
    // spawn. A copy built from defaults alone would show 100.
    session.OnServer(ghost)->health = 33;
    ghost->GetComponent<NetTestVisibility>()->forceHidden = false;
    ghost->GetComponent<NetworkIdentity>()->RebuildObservers();
    ASSERT_TRUE(
        session.StepUntil([&] { return Sees(0, ghost) && Sees(1, ghost) && Sees(2, ghost); }));
    EXPECT_EQ(session.OnClient(2, session.OnServer(ghost)->netId())->health.get(), 33);
}

TEST_F(Interest, AnOwnerAlwaysObservesItsObject) {
    GameObject* ghost = SpawnGhost(&session.connectionOf(0), true);
    ASSERT_TRUE(session.StepUntil([&] { return Sees(0, ghost); }));
    ghost->GetComponent<NetworkIdentity>()->RebuildObservers();
    session.StepFor(0.2);
    EXPECT_TRUE(Sees(0, ghost));
    EXPECT_FALSE(Sees(1, ghost));
    // One observer is left, the owner; the component's refusal still keeps client 1 out.
    EXPECT_EQ(session.OnServer(ghost)->netIdentity()->observers().size(), 1u);
}

TEST_F(Interest, AConnectionThatIsNotReadyObservesNothing) {
    ASSERT_TRUE(session.Connect(2));
    GameObject* creature = session.SpawnOnServer("Creature");
    // Sent before client 2 is ready. The last check shows that it gets the object later but not
    // this earlier call.
    session.OnServer(creature)->RpcShout("anyone");
    session.StepFor(0.2);
    EXPECT_TRUE(session.clients[2]->objects().spawned().empty());
    EXPECT_EQ(session.OnServer(creature)->netIdentity()->observers().size(), 2u);
    ASSERT_TRUE(session.Ready(2));
    // Looked up without another wait, so this relies on Ready returning only after the client
    // holds the objects it observes.
    EXPECT_TRUE(Sees(2, creature));
    EXPECT_TRUE(session.OnClient(2, session.OnServer(creature)->netId())->shouts.empty());
}

TEST(SceneObjectInterest, AHiddenSceneObjectWaitsInactiveAndReturnsWithItsState) {
    NetTestSession session(1);
    // Both worlds build the same shrine themselves, before any connection, so the client already
    // has an object for the server's spawn to take over.
    for (World* world : {&session.serverWorld(), &session.clientWorld(0)})
        world->InstantiateDefinition({{"name", "Shrine"},
                                      {"components",
                                       {{{"type", "NetworkIdentity"}},
                                        {{"type", "NetTestCreature"}},
                                        {{"type", "NetTestVisibility"}}}}});
    ASSERT_TRUE(session.Listen());
    session.server->SpawnSceneObjects();
    ASSERT_TRUE(session.Connect(0) && session.Ready(0));
    auto* shrine = session.serverWorld().Find("Shrine")->GetComponent<NetTestCreature>();
    // This pointer is kept through the whole test, which proves that the same instance is switched
    // off and later revived.
    auto* copy = session.clientWorld(0).FindObjectOfType<NetTestCreature>(true);
    ASSERT_TRUE(copy->isClient());

    shrine->GetComponent<NetTestVisibility>()->forceHidden = true;
    shrine->netIdentity()->RebuildObservers();
    ASSERT_TRUE(session.StepUntil([&] { return !copy->isClient(); }));
    EXPECT_FALSE(copy->gameObject().activeSelf());
    EXPECT_FALSE(copy->gameObject().destroying()) << "a scene object is kept, not destroyed";

    // Set while the client's copy is inactive, so the new label has to come along when the shrine
    // is shown again.
    shrine->label = "lit";
    shrine->GetComponent<NetTestVisibility>()->forceHidden = false;
    shrine->netIdentity()->RebuildObservers();
    ASSERT_TRUE(session.StepUntil([&] { return copy->isClient(); }));
    EXPECT_TRUE(copy->gameObject().activeSelf());
    EXPECT_EQ(copy->label.get(), "lit");
    EXPECT_EQ(copy->netId(), shrine->netId());
}

TEST_F(Interest, OneObserverAtATimeKeepsTheOwnerAndAsksTheComponentsFirst) {
    GameObject* ghost = SpawnGhost(&session.connectionOf(0));
    ASSERT_TRUE(session.StepUntil([&] { return Sees(0, ghost) && Sees(1, ghost); }));
    NetworkIdentity* identity = ghost->GetComponent<NetworkIdentity>();
    identity->HideFrom(session.connectionOf(1));
    // Hiding from the owner is ignored, so client 0 keeps its copy while client 1 loses it.
    identity->HideFrom(session.connectionOf(0));
    ASSERT_TRUE(session.StepUntil([&] { return !Sees(1, ghost); }));
    EXPECT_TRUE(Sees(0, ghost)) << "the owner is never hidden";
    ghost->GetComponent<NetTestVisibility>()->forceHidden = true;
    // ShowTo does not override the components: with forceHidden set, the request is refused and
    // client 1 stays without the ghost.
    identity->ShowTo(session.connectionOf(1));
    session.StepFor(0.2);
    EXPECT_FALSE(Sees(1, ghost)) << "a component that refuses wins";
    ghost->GetComponent<NetTestVisibility>()->forceHidden = false;
    identity->ShowTo(session.connectionOf(1));
    // The repeated call must not add client 1 twice; the count stays at 2, the owner and client 1.
    identity->ShowTo(session.connectionOf(1));
    ASSERT_TRUE(session.StepUntil([&] { return Sees(1, ghost); }));
    EXPECT_EQ(identity->observers().size(), 2u);
}
