/*
 * Checks which objects hear trigger enter, stay and exit, and when. The fixture spawns a trigger
 * pond and a walker that starts outside it, each with a log that turns callbacks into strings. A
 * test moves or reconfigures something, runs physics steps and then compares the logs, so a change
 * has to come before the step meant to notice it.
 */
#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"

namespace kestrow {

// Writes down every trigger callback its object receives.
class TriggerLog : public Component {
  public:
    // In order of arrival, each entry being the event and the other object's name, such as "enter
    // Walker".
    std::vector<std::string> calls;
    void OnTriggerEnter(Collider& other) override { Add("enter", other); }
    void OnTriggerStay(Collider& other) override { Add("stay", other); }
    void OnTriggerExit(Collider& other) override { Add("exit", other); }
    // Matches only the start of an entry, so Count("enter") includes "enter Walker" and "enter
    // Pond" alike.
    int Count(const std::string& what) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](auto& c) { return c.rfind(what, 0) == 0; }));
    }

  private:
    void Add(const char* what, Collider& other) {
        calls.push_back(std::string(what) + " " + other.gameObject().name());
    }
};

KESTROW_COMPONENT(TriggerLog) {}

namespace {

struct Triggers : PhysicsScene {
    GameObject* pond = nullptr;
    GameObject* walker = nullptr;
    CharacterController* controller = nullptr;
    void SetUp() override {
        pond = Spawn(R"({"name": "Pond", "tag": "Water", "position": [0, 0, 5],
            "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
                           {"type": "TriggerLog"}]})");
        walker = Spawn(R"({"name": "Walker", "layer": 9, "position": [0, 0, 0],
            "components": [{"type": "CharacterController"}, {"type": "TriggerLog"}]})");
        controller = walker->GetComponent<CharacterController>();
    }
    // One step of walking 0.45 m towards +z (never landing on a boundary), then the physics step.
    void WalkStep() {
        controller->Move({0, 0, 0.45f});
        Steps(1);
    }
    TriggerLog& Log(GameObject* o) { return *o->GetComponent<TriggerLog>(); }
};

}  // namespace

TEST_F(Triggers, EnterStayAndExitComeOncePerStepToBothSides) {
    Steps(1);
    EXPECT_TRUE(Log(pond).calls.empty());
    // The pond spans z 3..7; a capsule of radius 0.5 touches it from z 2.5 to 7.5.
    int touchingSteps = 0;
    // Twenty moves of 0.45 reach z 9. The sixth, at 2.7, is the first to touch and the sixteenth,
    // at 7.2, the last, which makes 11 touching steps: one enter and ten stays. The exit comes
    // with the seventeenth, at 7.65.
    for (int i = 0; i < 20; ++i) {
        WalkStep();
        float z = walker->transform().position().z;
        touchingSteps += (z > 2.5f && z < 7.5f) ? 1 : 0;
    }
    EXPECT_EQ(Log(pond).calls.front(), "enter Walker");
    EXPECT_EQ(Log(pond).Count("enter"), 1);
    EXPECT_EQ(Log(pond).Count("exit"), 1);
    EXPECT_EQ(Log(pond).calls.back(), "exit Walker");
    // The first touching step is reported as enter instead of stay, hence one less.
    EXPECT_EQ(Log(pond).Count("stay"), touchingSteps - 1);
    EXPECT_EQ(Log(walker).calls.front(), "enter Pond") << "the walker hears it too";
    EXPECT_EQ(Log(walker).calls.size(), Log(pond).calls.size());
}

TEST_F(Triggers, StillThingsInsideATriggerAreNotReported) {
    Box("Rock", {0, 0, 5}, {1, 1, 1});
    Steps(3);
    EXPECT_TRUE(Log(pond).calls.empty()) << "two static shapes never pair";

    // The sphere sits inside the pond like the rock, but has a Rigidbody. Comparing the whole list
    // after a single step also shows that the rock is still unreported.
    GameObject* stone = Spawn(R"({"name": "Stone", "position": [0, 0.5, 5],
        "components": [{"type": "SphereCollider", "radius": 0.2},
                       {"type": "Rigidbody", "useGravity": false}]})");
    Steps(1);
    EXPECT_EQ(Log(pond).calls, std::vector<std::string>{"enter Stone"}) << "a body is reported";
    world.Destroy(stone);
}

TEST_F(Triggers, DisablingForgetsThePairAndEnablingEntersAgain) {
    walker->transform().SetPosition({0, 0, 5});
    Steps(2);
    EXPECT_EQ(Log(pond).calls, (std::vector<std::string>{"enter Walker", "stay Walker"}));
    controller->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(Log(pond).calls.size(), 2u) << "no exit for a collider that left the world";
    // The old pair is gone, so the walker, which never moved, is reported with a new enter and not
    // with another stay.
    controller->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Log(pond).calls.back(), "enter Walker");
}

TEST_F(Triggers, IgnoredPairsAndNonCollidingLayersNeverTrigger) {
    physics.IgnoreCollision(*controller, *pond->GetComponent<Collider>());
    walker->transform().SetPosition({0, 0, 5});
    Steps(2);
    EXPECT_TRUE(Log(pond).calls.empty());

    // Lifts the pair's own exemption, so that only the layer rule can explain the silence that
    // follows.
    physics.IgnoreCollision(*controller, *pond->GetComponent<Collider>(), false);
    physics.IgnoreLayerCollision(LayerMask::kPlayer, LayerMask::kDefault);
    // A step well outside the pond first makes the return a fresh entry.
    walker->transform().SetPosition({0, 0, -5});
    Steps(1);
    walker->transform().SetPosition({0, 0, 5});
    Steps(2);
    EXPECT_TRUE(Log(pond).calls.empty());
}

// A projectile is a trigger on a kinematic body that code moves: its only
// shape is the trigger, and flying into a still wall must report the wall.
TEST_F(Triggers, ATriggerCarriedByAKinematicBodyMeetsStillShapes) {
    GameObject* wall = Box("Wall", {0, 1, -5}, {4, 2, 0.5f});
    GameObject* dart = Spawn(R"({"name": "Dart", "position": [0, 1, -2],
        "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                       {"type": "SphereCollider", "isTrigger": true, "radius": 0.05},
                       {"type": "TriggerLog"}]})");
    Steps(1);
    EXPECT_TRUE(Log(dart).calls.empty());
    // The wall's near face is at z -4.75, so a dart of radius 0.05 touches it from -4.7. Starting
    // at -2 and moving 0.2 a step, it is at -4.6 after 13 moves and at -4.8 after 14. The loop
    // ends at the first callback, which keeps that position for the check below.
    for (int i = 0; i < 20 && Log(dart).calls.empty(); ++i) {
        dart->transform().Translate({0, 0, -0.2f});
        Steps(1);
    }
    // Has to stop the test here, as front() on an empty vector is undefined.
    ASSERT_FALSE(Log(dart).calls.empty());
    EXPECT_EQ(Log(dart).calls.front(), "enter Wall");
    EXPECT_NEAR(dart->transform().position().z, -4.8f, 0.25f);
    world.Destroy(wall);
}

}  // namespace kestrow
