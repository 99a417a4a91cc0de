// Look, camera and aim: the packing of the replicated look, the pitch clamp,
// free look, the third-person camera against walls, the zoom and the
// inverse-kinematics goals, on a host whose scene has a main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MovementWorlds.h"
#include "platform/render/Camera.h"
#include "player/IKHandling.h"
#include "player/LookMath.h"
#include "player/PlayerLook.h"
#include "player/Zoom.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using K = KeyCode;

// The unit vector for a look given in degrees. Yaw 0 points along +z, and a negative pitch looks
// up.
Vector3 Direction(float pitch, float yaw) {
    return math::Forward(math::Euler(pitch, yaw, 0));
}

}  // namespace

// Each angle is stored in one byte, so a step is 360 / 255 = 1.41 degrees. The fraction is cut
// off, not rounded: yaw 90 gives 63.75, is stored as 63 and comes back as 88.94.
TEST(LookPacking, ALevelLookPacksToPitchZeroAndComesBackWithinOneAndAHalfDegrees) {
    for (float yaw : {0.0f, 45.0f, 90.0f, 181.0f, 359.0f}) {
        const PackedDirection packed = CompressDirection(Direction(0, yaw));
        EXPECT_EQ(packed.x, 0) << yaw;
        EXPECT_LT(math::Angle(UncompressDirection(packed), Direction(0, yaw)), 1.42f) << yaw;
    }
}

// Looking up by 30 degrees is pitch -30, which wraps to 330. 330 / 360 x 255 = 233.75 is stored as
// 233, and 233 x 360 / 255 = 328.94 is what comes back.
TEST(LookPacking, LookingThirtyDegreesUpIsPitch330PackedAs233) {
    const PackedDirection packed = CompressDirection(Direction(-30, 0));
    EXPECT_EQ(packed.x, 233);
    EXPECT_EQ(packed.y, 0);
    const Vector3 back = UncompressDirection(packed);
    EXPECT_NEAR(math::EulerAngles(math::LookRotation(back)).x, 328.94f, 0.01f);
}

TEST(LookPacking, ThePitchClampKeepsARotationInsideItsLimitsScaledByOneOverW) {
    struct Case {
        float pitch;
        float expected;
    };
    for (Case c : {Case{20, 20}, Case{-45, -45}, Case{89, 60}, Case{-70, -50}}) {
        // A rotation about the x axis alone, so x / w is the tangent of half the pitch. For 89
        // degrees that is tan(44.5) = 0.98, above tan(30) = 0.58 for the limit of 60, and the
        // result is held there.
        const Quaternion q = math::AngleAxis(c.pitch, math::kRight);
        const Quaternion clamped = ClampRotationAroundXAxis(q, -50, 60);
        EXPECT_FLOAT_EQ(clamped.w, 1) << c.pitch;
        // The clamp returns a quaternion with w = 1, which is not of unit length. It has to be
        // normalised before it can serve as a rotation.
        const Quaternion unit = glm::normalize(clamped);
        EXPECT_NEAR(2 * std::atan2(unit.x, unit.w) * math::kRad2Deg, c.expected, 1e-3f) << c.pitch;
        // Inside the limits the angle stays and the scale alone changes: x becomes x / w, about
        // 0.176 for 20 degrees.
        if (c.pitch == c.expected) EXPECT_NEAR(clamped.x, q.x / q.w, 1e-6f);
    }
}

namespace {

// A host whose scene has a main camera (with a weapon camera under it) and a
// wall 3 m south of where the player stands.
struct Look : HostScene {
    // Taken from the PlayerLook in SetUp and not assigned by the fixture, so the check there also
    // shows that the player found the scene's camera.
    Camera* camera = nullptr;
    PlayerLook* look = nullptr;

    void Build(World& w) override {
        AddFloor(w);
        AddBox(w, "Wall", {0, 1.5f, -3.1f}, {8, 3, 0.2f});  // its north face at z -3
        GameObject* main = w.CreateObject("Main Camera");
        main->SetTag(Camera::kMainCameraTag);
        main->AddComponent<Camera>();
        // As a child of the main camera it moves along when the player takes that camera over.
        GameObject* weapon = w.CreateObject("Weapon Camera", &main->transform());
        weapon->SetTag("WeaponCamera");
        weapon->AddComponent<Camera>()->depth = 1;
    }
    void SetUp() override {
        // The base class has to run first, because it provides the host and the movement that the
        // next lines read.
        HostScene::SetUp();
        look = movement->look;
        camera = look->camera;
        ASSERT_NE(camera, nullptr);
        host.input->SetCursorLocked(true);
    }
    // Moves the mouse `pixels` to the right (and up) for one frame.
    void Mouse(float right, float up = 0) {
        // The vertical part is negated because screen coordinates grow downwards. The position
        // stays the same, and the delta is what turns the view.
        host.input->MoveMouse({640, 360}, {right, -up});
        Steps(1);
    }
    // Yaw comes back as 0 to 360 degrees, so the tests compare two readings through DeltaAngle,
    // which also works across the jump from 360 to 0.
    float bodyYaw() const { return movement->transform().eulerAngles().y; }
    float viewYaw() const { return camera->transform().eulerAngles().y; }
};

}  // namespace

TEST_F(Look, TheLocalPlayerTakesTheMainCameraAtItsHead) {
    EXPECT_EQ(camera->transform().parent(), &movement->transform());
    EXPECT_NEAR(math::Distance(camera->transform().position(), look->headPosition()), 0, 1e-4f);
    EXPECT_NEAR(look->originalCameraPosition.y, 1.6f, 1e-4f);
    EXPECT_TRUE(look->InFirstPerson());
}

TEST_F(Look, FreeLookTurnsOnlyTheViewAndOnlyInThirdPerson) {
    struct Case {
        float distance;
        bool freeLookKey;
        bool bodyTurns;
    };
    for (Case c :
         {Case{0, false, true}, Case{0, true, true}, Case{3, false, true}, Case{3, true, false}}) {
        // Distance 0 is first person, where holding the key changes nothing. At distance 3 the key
        // separates the view from the body.
        look->distance = c.distance;
        if (c.freeLookKey) host.Hold(look->freeLookKey);
        Steps(1);
        // Both angles are read after the frame in which the distance and the key took effect, so
        // the differences below contain the mouse movement alone.
        const float body = bodyYaw(), view = viewYaw();
        Mouse(50);  // 50 px x 0.1 x 2 degrees
        EXPECT_NEAR(math::DeltaAngle(body, bodyYaw()), c.bodyTurns ? 10 : 0, 1e-3f)
            << c.distance << " " << c.freeLookKey;
        EXPECT_NEAR(math::DeltaAngle(view, viewYaw()), 10, 1e-3f) << "the view always turns";
        EXPECT_EQ(look->IsFreeLooking(), !c.bodyTurns);
        if (c.freeLookKey) host.Release(look->freeLookKey);
        Steps(1);
    }
}

// The player stays at distance 0 and does not hold the free-look key. Climbing by itself is enough
// to separate the view from the body.
TEST_F(Look, ClimbingIsAlwaysFreeLookAndTheBodyStaysOnTheLadder) {
    AddBox(world(), "Ladder", {0, 2.5f, 1.5f}, {1, 5, 0.6f}, "Ladder");
    host.Hold(K::W);
    ASSERT_TRUE(StepUntil([&] { return state() == MoveState::CLIMBING; }, 100));
    host.Release(K::W);
    EXPECT_TRUE(look->IsFreeLooking());
    EXPECT_FALSE(look->ik->lookAtBodyWeightActive);
    const float body = bodyYaw();
    Mouse(50);
    EXPECT_NEAR(math::DeltaAngle(body, bodyYaw()), 0, 1e-3f);
}

TEST_F(Look, TheThirdPersonCameraStopsATenthOfAMetreBeforeAWall) {
    Place({0, 0, 0}, 0);  // facing north, the wall behind
    struct Case {
        float distance;
        float expected;  // behind the aim origin
    };
    // The aim origin is the head point raised by the standing offset, 2.6 m
    // up at z 0; the wall's face is 3 m behind it.
    for (Case c : {Case{2, 2}, Case{5, 2.9f}}) {
        // The first step runs with no blocking layers, so the camera sits at its full distance,
        // even behind the wall in the case of 5 m. Once the wall counts, it stops at 3 - 0.1 = 2.9
        // m, while 2 m still fits.
        look->distance = c.distance;
        Steps(1);
        const Vector3 aimOrigin = movement->transform().TransformPoint({0, 2.6f, 0});
        EXPECT_NEAR(math::Distance(camera->transform().position(), aimOrigin), c.distance, 1e-3f)
            << "nothing blocks the view yet";
        look->viewBlockingLayers = LayerMask::GetMask({"Default"});
        Steps(1);
        EXPECT_NEAR(math::Distance(camera->transform().position(), aimOrigin), c.expected, 1e-3f)
            << c.distance;
        // The mask is emptied again because the next case starts by measuring the camera with
        // nothing in its way.
        look->viewBlockingLayers = 0;
    }
}

TEST_F(Look, ZoomStaysWithinItsLimitsAndZeroIsFirstPerson) {
    // Thirty notches are more than the range holds, so the distance has to stop at the limit. The
    // second loop does the same in the other direction.
    for (int i = 0; i < 30; ++i) {
        host.input->Scroll(-1);  // towards the user: out
        Steps(1);
    }
    EXPECT_FLOAT_EQ(look->distance, look->maxDistance);
    for (int i = 0; i < 30; ++i) {
        host.input->Scroll(1);
        Steps(1);
    }
    EXPECT_FLOAT_EQ(look->distance, 0);
    EXPECT_TRUE(look->InFirstPerson());
    EXPECT_NEAR(math::Distance(camera->transform().position(), look->headPosition()), 0, 1e-3f);
}

// Twenty frames of 10 degrees ask for 200 in each direction, more than the camera may turn. The
// local angle is read as 0 to 360, and DeltaAngle turns a value such as 300 into -60 so it can be
// compared with the negative limit.
TEST_F(Look, ThePitchStaysWithinItsLimits) {
    for (int i = 0; i < 20; ++i)
        Mouse(0, 50);  // 10 degrees up each frame
    EXPECT_NEAR(math::DeltaAngle(0, camera->transform().localEulerAngles().x), look->MinimumX,
                1e-2f);
    for (int i = 0; i < 20; ++i)
        Mouse(0, -50);
    EXPECT_NEAR(math::DeltaAngle(0, camera->transform().localEulerAngles().x), look->MaximumX,
                1e-2f);
}

TEST_F(Look, TheAimPointIsWhatTheCameraSeesAndOnlyTheLocalPlayerHasOne) {
    movement->transform().SetRotation(math::Euler(0, 180, 0));  // the wall ahead
    Steps(2);
    const Vector3 aim = look->lookPositionRaycasted();
    // The aim point lies on the north face of the wall at z -3, so the ray was stopped by the wall
    // and did not run on to its full length.
    EXPECT_NEAR(aim.z, -3, 1e-3f);
    EXPECT_NEAR(glm::length(look->lookDirectionRaycasted()), 1, 1e-5f);

    // This second character is not the local player. Its aim point is the zero vector and an error
    // is logged, so callers must not take that value for a place in the world.
    GameObject* other = world().Instantiate("Mover", {4, 0, 4});
    EXPECT_EQ(other->GetComponent<PlayerLook>()->lookPositionRaycasted(), Vector3(0));
    EXPECT_TRUE(host.log->ContainsFragment(
        LogLevel::Error,
        "PlayerLook.lookPositionRaycasted isn't synced so you can only call it "
        "on the local player right now."));
}

TEST_F(Look, FreeLookSwitchesTheBodyOffTheLookAtAndHandsWithoutTargetsWeighNothing) {
    IKHandling* ik = look->ik;
    Steps(1);
    EXPECT_FLOAT_EQ(ik->goals().lookAt.bodyWeight, 1);
    EXPECT_FLOAT_EQ(ik->goals().lookAt.clampWeight, 0.3f);
    // No target is set for the right hand yet, and a weight of 0 leaves the hand to the animation.
    EXPECT_FLOAT_EQ(ik->goals().rightHand.positionWeight, 0);
    look->distance = 3;
    host.Hold(look->freeLookKey);
    Steps(2);
    EXPECT_FLOAT_EQ(ik->goals().lookAt.bodyWeight, 0);
    // The body no longer takes part, but the look-at goal still lies in the direction of the view
    // as seen from the head.
    EXPECT_LT(
        math::Angle(ik->goals().lookAt.position - look->headPosition(), look->lookDirectionFar()),
        0.1f);

    // The grip hangs under the player with a local offset, while the goal is compared with its
    // world position.
    GameObject* grip = world().CreateObject("Grip", &movement->transform());
    grip->transform().SetLocalPosition({0.3f, 1.2f, 0.4f});
    ik->rightHandTarget = &grip->transform();
    Steps(1);
    EXPECT_FLOAT_EQ(ik->goals().rightHand.positionWeight, 1);
    EXPECT_NEAR(math::Distance(ik->goals().rightHand.position, grip->transform().position()), 0,
                1e-4f);
}

TEST_F(Look, AimingWithNothingRangedInHandKeepsTheDefaultFieldOfView) {
    auto* zoom = movement->gameObject().AddComponent<Zoom>();
    Steps(1);
    ASSERT_EQ(zoom->cameras.size(), 2u) << "the main camera and the weapon camera";
    host.input->PressMouseButton(MouseButton::Right);
    // The aim button is held for two steps, and both cameras keep the default field of view
    // because no ranged item is in hand.
    Steps(2);
    for (Camera* c : zoom->cameras)
        EXPECT_FLOAT_EQ(c->fieldOfView, zoom->defaultFieldOfView);
}

TEST(LookSync, TheOwnersLookReachesTheOtherClientsInTwoBytes) {
    MovementSession session(2, [](World& w) {
        AddFloor(w);
        GameObject* main = w.CreateObject("Main Camera");
        main->SetTag(Camera::kMainCameraTag);
        main->AddComponent<Camera>();
    });
    ASSERT_TRUE(session.Start());
    // Both pointers mean the first player: one on its own client, the other as the second client
    // sees it.
    PlayerLook* own = session.own(0)->look;
    PlayerLook* seen = session.seenBy(1, 0)->look;
    // The pitch of -30 is the one packed as 233 above. The waiting limit of 1.5 degrees leaves
    // room for the packing loss of up to 1.42.
    own->camera->transform().SetRotation(math::Euler(-30, 75, 0));
    ASSERT_TRUE(session.StepUntil(
        [&] { return math::Angle(seen->lookDirectionFar(), own->lookDirectionFar()) < 1.5f; }));
    EXPECT_EQ(seen->syncedLookDirectionFarXrot.get(), 233);
    EXPECT_FALSE(seen->IsFreeLooking());
    // The distance has to be above 0 first, since the key has no effect in first person. No key is
    // pressed on the second client, so the state it sees has come over the network.
    own->distance = 3;
    session.clients[0].Hold(own->freeLookKey);
    ASSERT_TRUE(session.StepUntil([&] { return seen->IsFreeLooking(); }));
}

// In first person the eye keeps the standing head's share of the capsule's
// height in every state, so it is always inside the capsule, above its middle.
TEST_F(Look, TheFirstPersonEyeFollowsTheCapsulesHeightInEveryState) {
    struct Case {
        K key;  // tapped to get there from standing (None: stay)
        MoveState state;
    };
    for (Case c : {Case{K::None, MoveState::IDLE}, Case{K::C, MoveState::CROUCHING},
                   Case{K::V, MoveState::CRAWLING}}) {
        if (c.key != K::None) Tap(c.key);
        Steps(30);  // the body eases into its pose meanwhile
        ASSERT_EQ(state(), c.state);
        const float feet = position().y;
        const float eye = camera->transform().position().y - feet;
        // 1.6 / 1.8 is the share of a standing player's eye. It gives 1.6 m standing, 0.8 m in the
        // crouching capsule of 0.9 m and 0.4 m in the crawling one of 0.45 m.
        EXPECT_NEAR(eye, 1.6f / 1.8f * cc->height, 0.01f) << static_cast<int>(c.state);
        EXPECT_LT(eye, cc->height) << "under the capsule's top";
        EXPECT_LT(std::abs(camera->transform().position().x - position().x), 0.01f);
        EXPECT_LT(std::abs(camera->transform().position().z - position().z), 0.01f)
            << "not out in front with a lying head";
        // The same key pressed again stands the player up, which the next case needs because it
        // starts from standing.
        if (c.key != K::None) {
            Tap(c.key);
            Steps(5);
        }
    }
}
