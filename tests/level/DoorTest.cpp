// The shipped door over real loopback worlds: a dedicated server whose hinge
// moves the leaf's collider, and clients whose Survivors open it with "Use".
#include <gtest/gtest.h>

#include <vector>

#include "level/Door.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HingePose.h"
#include "platform/physics/CharacterController.h"
#include "player/InteractionSession.h"
#include "player/PlayerInteraction.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// Door frames face +Z: the doorway spans x -0.7..0.7 at z = 0.
Door* SpawnDoor(InteractionSession& session, const std::string& templateName = "Door") {
    // The door has to be spawned after it is instantiated, or no client would get a copy. A null
    // result has usually been reported here already, but callers still have to assert on it before
    // using the door.
    GameObject* object = session.serverWorld().Instantiate(templateName, {0, 0, 0});
    EXPECT_NE(object, nullptr);
    if (!object) return nullptr;
    EXPECT_TRUE(session.net.server->Spawn(*object));
    return object->GetComponent<Door>();
}

// Gives 0 for the shut leaf and 95 for the open one. The door must carry a HingePose, since the
// component is used unchecked.
float HingeAngle(Door& door) {
    return door.GetComponent<HingePose>()->angle();
}

}  // namespace

// Here door is the server's object and seen is the client's copy of it. The key is pressed on the
// client, the server changes the state, and the copy shows that the change came back.
TEST(DoorUse, TheUseKeyOpensAndClosesItForEveryone) {
    InteractionSession session(1);
    Door* door = SpawnDoor(session);
    ASSERT_NE(door, nullptr);
    Door* seen = session.net.AwaitOnClient<Door>(0, door->netId());
    ASSERT_NE(seen, nullptr);
    session.Place(0, {0, 0, -1.5f});
    EXPECT_EQ(seen->GetInteractionText(), "Open door");
    EXPECT_EQ(session.own(0).interaction->current(), seen);

    session.Tap(0, {KeyCode::F});
    // Waits on the client's copy, which follows the server, so the server's flag can be checked
    // right after without waiting.
    ASSERT_TRUE(session.StepUntil([&] { return seen->open.get(); }));
    EXPECT_TRUE(door->open.get());
    EXPECT_EQ(seen->GetInteractionText(), "Close door");
    // The flag changes before the leaf has finished swinging, so the angles are awaited
    // separately.
    ASSERT_TRUE(session.StepUntil([&] {
        return HingeAngle(*door) == 95 && HingeAngle(*seen) == 95;
    })) << "the leaf swings on the server and on the client";

    // The open leaf stands along the hinge side of the doorway: look at it.
    session.Place(0, {0, 0, -1.5f}, 319);
    // Checked before the second tap: if the player were not aiming at the open leaf, the key would
    // have no target.
    EXPECT_EQ(session.own(0).interaction->current(), seen);
    session.Tap(0, {KeyCode::F});
    ASSERT_TRUE(session.StepUntil([&] { return !seen->open.get(); }));
    EXPECT_TRUE(
        session.StepUntil([&] { return HingeAngle(*door) == 0 && HingeAngle(*seen) == 0; }));
}

// Each player alone toggles it, so both reach it; together in one frame they
// toggle it twice, and no frame of the server ever shows it open.
TEST(DoorUse, TwoPlayersTogglingItInOneFrameLeaveItAsItWas) {
    InteractionSession session(2);
    Door* door = SpawnDoor(session);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(session.net.AwaitOnClient<Door>(1, door->netId()), nullptr);
    // The players stand 0.7 m apart, both within the width of the doorway, so each has the leaf
    // ahead.
    session.Place(0, {-0.35f, 0, -1.5f});
    session.Place(1, {0.35f, 0, -1.5f});
    for (int player : {0, 1}) {
        session.Tap(player, {KeyCode::F});
        // Player 0 must open the door and player 1 must close it again. This proves that both can
        // reach it; otherwise the check below could pass because nothing happened.
        ASSERT_TRUE(session.StepUntil([&] { return door->open.get() == (player == 0); }))
            << "player " << player << " alone";
    }
    ASSERT_FALSE(door->open.get());

    // Both keys go down before one shared step, so the two toggles fall into the same frame.
    for (InputService* input : session.inputs)
        input->PressKey(KeyCode::F);
    session.Step();
    for (InputService* input : session.inputs)
        input->ReleaseKey(KeyCode::F);
    // The flag and the angle are checked after each step, because a look at the end alone would
    // miss a door that opened briefly and shut again.
    for (int frame = 0; frame < 30; ++frame) {
        session.Step();
        ASSERT_FALSE(door->open.get()) << "frame " << frame;
        ASSERT_EQ(HingeAngle(*door), 0);
    }
}

namespace {

// A walker's capsule on the dedicated server, pushed through the doorway.
struct DoorCollider : ::testing::Test {
    // With no clients, the server alone has to move the leaf and its collider.
    InteractionSession session{0};

    // The shipped door with the animator's culling mode changed.
    void AddDoorCulledAs(AnimatorCullingMode mode) {
        // Works on a copy of the JSON, so the shipped template stays unchanged. Later cases add
        // "Test Door" again, and the next spawn must use the newest mode.
        nlohmann::json definition = *session.serverWorld().templates().Find("Door");
        for (auto& component : definition["components"])
            if (component["type"] == "Animator") component["cullingMode"] = static_cast<int>(mode);
        definition["name"] = "Test Door";
        session.serverWorld().templates().Add("Test Door", definition);
    }
    // How far along +Z the capsule gets in 3 m of trying from 1.5 m before the door.
    float Walk() {
        // The centre at 0.9 is half of the height 1.8, which puts the capsule's foot at the
        // walker's origin, 0.05 above the ground.
        GameObject* walker =
            session.serverWorld().InstantiateDefinition({{"name", "Walker"},
                                                         {"layer", 9},
                                                         {"position", {0, 0.05, -1.5}},
                                                         {"components",
                                                          {{{"type", "CharacterController"},
                                                            {"radius", 0.35},
                                                            {"height", 1.8},
                                                            {"center", {0, 0.9, 0}}}}}});
        auto* controller = walker->GetComponent<CharacterController>();
        // 60 moves of 0.05 make 3 m, from z = -1.5 to about 1.5 if nothing is in the way. A shut
        // leaf at z = 0 holds the centre back by about the radius, near -0.35.
        for (int frame = 0; frame < 60; ++frame) {
            controller->Move({0, 0, 0.05f}, 0.02f);
            session.Step();
        }
        const float reached = walker->transform().position().z;
        session.serverWorld().Destroy(walker);
        return reached;
    }
};

}  // namespace

TEST_F(DoorCollider, BlocksWhileClosedAndLetsThroughWhenOpenOnADedicatedServer) {
    struct Case {
        const char* what;
        AnimatorCullingMode mode;
        bool open;
        bool passes;
        bool warned;
    };
    // In both culled modes the flag says open while the leaf stays where it was, so the walker is
    // still blocked and a warning is expected.
    for (Case c :
         {Case{"closed", AnimatorCullingMode::AlwaysAnimate, false, false, false},
          Case{"open", AnimatorCullingMode::AlwaysAnimate, true, true, false},
          Case{"open but culled", AnimatorCullingMode::CullUpdateTransforms, true, false, true},
          Case{"open but culled completely", AnimatorCullingMode::CullCompletely, true, false,
               true}}) {
        SCOPED_TRACE(c.what);
        // Keeps a warning from an earlier case from counting for this one.
        session.serverLog().Clear();
        AddDoorCulledAs(c.mode);
        Door* door = SpawnDoor(session, "Test Door");
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(session.serverLog().Contains(
                      LogLevel::Warning,
                      "Test Door animator cull mode needs to be set to Always, otherwise the door "
                      "collider won't move in host or server-only mode."),
                  c.warned);
        door->open = c.open;
        // Gives the leaf time to swing fully before the walker sets off.
        session.Steps(40);
        const float reached = Walk();
        // The two limits leave a gap: a walker stuck at z = 0.2 fails the test whether it was
        // meant to pass or to be blocked.
        EXPECT_EQ(reached > 1.0f, c.passes) << "reached z = " << reached;
        if (!c.passes) EXPECT_LT(reached, -0.3f);
        // The door has to be gone before the next case puts another one in the same place.
        session.net.server->Destroy(door->gameObject());
        session.Steps(2);
    }
}
