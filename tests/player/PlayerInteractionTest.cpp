// Using things over real loopback worlds: a dedicated server, a client whose
// Survivor presses "Use", and a lever that counts what reached it on each side.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InteractionSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "player/Interactable.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerLook.h"
#include "vitals/Health.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace kestrow::testing {

// A networked thing to use, counting the reactions on its own side.
class TestLever : public NetworkBehaviourNonAlloc, public Interactable {
  public:
    int clientReactions = 0;
    int serverReactions = 0;
    Player* lastUser = nullptr;

    std::string GetInteractionText() override { return "Pull lever"; }
    void OnInteractClient(Player&) override { ++clientReactions; }
    void OnInteractServer(Player& player) override {
        ++serverReactions;
        lastUser = &player;
    }
};

KESTROW_COMPONENT(TestLever) {
    type.Base<NetworkBehaviour>();
}

}  // namespace kestrow::testing

namespace {

// A 0.4 m cube on the Interactable layer, its pivot at its centre.
const nlohmann::json kLever = nlohmann::json::parse(R"({
  "name": "Lever", "layer": 11,
  "components": [{"type": "NetworkIdentity"},
                 {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
                 {"type": "TestLever"}]})");

constexpr float kEye = 1.6f;  // the Survivor's head above its feet

struct Interaction : ::testing::Test {
    InteractionSession session{1, [](World& world) { world.templates().Add("Lever", kLever); }};
    GameObject* lever = nullptr;
    TestLever* onServer = nullptr;
    TestLever* onClient = nullptr;

    void SetUp() override {
        ASSERT_EQ(session.owns.size(), 1u);
        session.Place(0, {0, 0, 0});
    }
    // A lever straight ahead of the eyes, its pivot `distance` metres away.
    void PutLever(float distance) {
        lever = session.serverWorld().Instantiate("Lever", {0, kEye, distance});
        ASSERT_TRUE(session.net.server->Spawn(*lever));
        onServer = lever->GetComponent<TestLever>();
        onClient = session.net.AwaitOnClient<TestLever>(0, onServer->netId());
        ASSERT_NE(onClient, nullptr);
        session.Steps(2);
    }
    PlayerInteraction& interaction() { return *session.own(0).interaction; }
    void PressUse() {
        session.Tap(0, {KeyCode::F});
        session.Steps(10);  // the command's way to the server and back
    }
};

}  // namespace

TEST_F(Interaction, TheSurvivorCarriesItWithTheDefaultReachAndKey) {
    Player& player = session.own(0);
    ASSERT_NE(player.interaction, nullptr);
    EXPECT_EQ(player.interaction->player, &player);
    EXPECT_EQ(player.interaction->range, 3.0f);
    EXPECT_EQ(player.interaction->key, KeyCode::F);
}

// The reach is measured to the object's pivot: at 3.1 m the cube's near face
// (2.9 m) is within reach of the ray, its pivot is not.
TEST_F(Interaction, OnlyAnObjectWhosePivotIsWithinReachIsHighlightedAndUsed) {
    struct Case {
        float distance;
        bool usable;
    };
    for (Case c : {Case{1.5f, true}, Case{2.9f, true}, Case{3.1f, false}, Case{3.5f, false}}) {
        SCOPED_TRACE(c.distance);
        PutLever(c.distance);
        session.Step();
        EXPECT_EQ(interaction().current() != nullptr, c.usable);
        PressUse();
        EXPECT_EQ(onClient->clientReactions, c.usable ? 1 : 0);
        EXPECT_EQ(onServer->serverReactions, c.usable ? 1 : 0);
        if (c.usable) EXPECT_EQ(onServer->lastUser, &session.onServer(0));
        session.net.server->Destroy(*lever);
        session.Steps(3);
    }
}

TEST_F(Interaction, AWallBetweenThePlayerAndTheObjectKeepsItOutOfUse) {
    PutLever(2.5f);
    for (World* world : {&session.serverWorld(), &session.clientWorld(0)})
        AddSolidBox(*world, "Wall", {0, 1.5f, 1.5f}, {3, 3, 0.2f});
    session.Step();
    EXPECT_EQ(interaction().current(), nullptr);
    PressUse();
    EXPECT_EQ(onClient->clientReactions, 0);
    EXPECT_EQ(onServer->serverReactions, 0);
}

TEST_F(Interaction, UseOnAPlainWallDoesNothing) {
    for (World* world : {&session.serverWorld(), &session.clientWorld(0)})
        AddSolidBox(*world, "Wall", {0, 1.5f, 1.5f}, {3, 3, 0.2f});
    PressUse();
    EXPECT_EQ(interaction().current(), nullptr);
    EXPECT_EQ(session.serverLog().Count(LogLevel::Warning), 0u);
    EXPECT_EQ(session.serverLog().Count(LogLevel::Error), 0u);
}

TEST_F(Interaction, TheInventoryKeysFrameIgnoresUseAndKeepsTheAim) {
    PutLever(2);
    session.Step();
    ASSERT_EQ(interaction().current(), onClient);
    // Moved out of reach on both sides: a fresh look would find nothing.
    for (GameObject* copy : {lever, &onClient->gameObject()})
        copy->transform().SetPosition({0, kEye, 10});
    session.Tap(0, {KeyCode::Tab, KeyCode::F});
    EXPECT_EQ(interaction().current(), onClient) << "the inventory frame looks nowhere";
    EXPECT_EQ(onClient->clientReactions, 0);
    session.Steps(10);
    EXPECT_EQ(onServer->serverReactions, 0);
    session.Step();
    EXPECT_EQ(interaction().current(), nullptr) << "the next frame looks again";
}

// The aim may be kept across frames; an object destroyed meanwhile reads as none.
TEST_F(Interaction, TheAimForgetsAnObjectThatIsDestroyed) {
    PutLever(2);
    session.Step();
    ASSERT_EQ(interaction().current(), onClient);
    // Gone at the end of the next frame, and the frame after is the inventory's.
    session.clientWorld(0).Destroy(&onClient->gameObject());
    session.Step();
    session.Tap(0, {KeyCode::Tab});
    EXPECT_EQ(interaction().current(), nullptr);
}

// The client does not know it is dead in time to hold back; the server does.
TEST_F(Interaction, ADeadPlayerCannotInteract) {
    PutLever(2);
    session.onServer(0).health->SetCurrent(0);
    session.Steps(10);
    interaction().CmdInteract({0, kEye, 2});
    session.Steps(10);
    EXPECT_EQ(onServer->serverReactions, 0);
    session.onServer(0).health->SetCurrent(50);
    interaction().CmdInteract({0, kEye, 2});
    EXPECT_TRUE(session.StepUntil([&] { return onServer->serverReactions == 1; }))
        << "the same aim reaches the lever once alive";
}

// Whatever the client says it aimed at, the server casts from its own head.
TEST_F(Interaction, ACommandTheServersCastCannotConfirmIsRefusedSilently) {
    PutLever(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vector3 lookAt;
    };
    for (Case c : {Case{"behind the player", {0, kEye, -2}}, Case{"straight up", {0, 10, 0}},
                   Case{"the head itself", {0, kEye, 0}}, Case{"not a number", {nan, kEye, 2}},
                   Case{"infinitely far", {0, kEye, inf}}}) {
        SCOPED_TRACE(c.what);
        interaction().CmdInteract(c.lookAt);
        session.Steps(10);
        EXPECT_EQ(onServer->serverReactions, 0);
    }
    interaction().CmdInteract({0, kEye, 2});
    ASSERT_TRUE(session.StepUntil([&] { return onServer->serverReactions == 1; }));
    EXPECT_EQ(session.serverLog().Count(LogLevel::Warning), 0u);
    EXPECT_EQ(session.serverLog().Count(LogLevel::Error), 0u);
}

// Only the client's copy is within reach: the server's is 3.5 m away.
TEST_F(Interaction, AnObjectOutOfTheServersReachIsNotAffected) {
    PutLever(2);
    lever->transform().SetPosition({0, kEye, 3.5f});
    PhysicsWorld::Of(session.serverWorld()).SyncTransforms();
    session.Step();
    ASSERT_EQ(interaction().current(), onClient);
    PressUse();
    EXPECT_EQ(onClient->clientReactions, 1);
    EXPECT_EQ(onServer->serverReactions, 0);
}
