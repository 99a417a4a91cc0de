// The wolf's figure: legs that follow however fast its object moves, a trot
// that becomes a gallop, and a bite.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "level/WolfModel.h"
#include "platform/animation/AnimationService.h"
#include "platform/animation/Animator.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/render/MeshShape.h"

using namespace kestrow;

namespace {

// Drives a wolf's figure by moving its object, or by setting values on its Animator, and reads the
// joint angles that WolfModel works out in each world step. Run shifts the object before stepping,
// so the model sees the distance covered in that step. Tests first let the speed settle and then
// check the joints at every step.
struct WolfFigure : ::testing::Test {
    // Members are built in this order: the log and the service need the world, and the model is
    // taken from the finished wolf.
    World world;
    LogCapture log{world.log()};
    AnimationService& service = world.AddService<AnimationService>(world);
    GameObject* wolf = world.InstantiateDefinition(nlohmann::json::parse(R"({"name": "Wolf",
        "components": [{"type": "Animator"}, {"type": "WolfModel"}]})"));
    WolfModel* model = wolf->GetComponent<WolfModel>();

    // Moves the wolf along +Z at `speed` for `seconds`, recording the legs.
    template <class Look>
    void Run(float speed, float seconds, Look look) {
        const float dt = 0.02f;
        // One second at 0.02 gives 50 steps; at speed 2 each moves the wolf by 0.04.
        for (int k = 0; k < static_cast<int>(seconds / dt); ++k) {
            wolf->transform().SetPosition(wolf->transform().position() + Vector3(0, 0, speed * dt));
            world.Step(dt);
            look(model->joints());
        }
    }
};

}  // namespace

TEST_F(WolfFigure, IsBuiltOfABodyHeadFourLegsAndATail) {
    world.Step(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    for (const char* path :
         {"Frame/Neck/Jaw", "Frame/FrontLeftLeg/Knee", "Frame/BackRightLeg/Knee", "Frame/Tail"})
        EXPECT_NE(wolf->transform().Find(path), nullptr) << path;
    EXPECT_GE(wolf->GetComponentsInChildren<MeshShape>().size(), 20u);
}

TEST_F(WolfFigure, ItsLegsFollowItsSpeedTrottingInDiagonalPairsAndGallopingFrontAgainstBack) {
    // This first second is not checked: the model's speed needs time to settle, and the pairs
    // below have to match at every step.
    Run(2, 1, [](const WolfModel::Joints&) {});
    EXPECT_NEAR(model->speed(), 2, 0.1f);
    float widest = 0;
    Run(2, 1, [&](const WolfModel::Joints& j) {
        EXPECT_FLOAT_EQ(j.frontLeft, j.backRight) << "a trot";
        EXPECT_FLOAT_EQ(j.frontLeft, -j.frontRight);
        widest = std::max(widest, std::abs(j.frontLeft));
    });
    EXPECT_GT(widest, 15);
    Run(7, 1, [](const WolfModel::Joints&) {});
    float gallop = 0;
    Run(7, 1, [&](const WolfModel::Joints& j) {
        // The front left and back right legs, equal in the trot, now swing against each other.
        EXPECT_FLOAT_EQ(j.frontLeft, -j.backRight) << "a gallop";
        gallop = std::max(gallop, std::abs(j.frontLeft));
    });
    EXPECT_GT(gallop, widest);
    // Standing still, the legs come to rest.
    Run(0, 2, [](const WolfModel::Joints&) {});
    EXPECT_NEAR(model->joints().frontLeft, 0, 0.5f);
    EXPECT_NEAR(model->speed(), 0, 0.05f);
}

TEST_F(WolfFigure, AJumpOfItsObjectIsNoSprintAndTheAnimatorsSpeedWinsWhenItHasOne) {
    // Gives the model a starting position, so that the next change counts as a jump.
    world.Step(0.02f);
    // Sixty units within one step of 0.02 would be a speed of 3000.
    wolf->transform().SetPosition({0, 0, 60});
    world.Step(0.02f);
    EXPECT_LT(model->speed(), 0.1f) << "a teleport is not running";
    auto* animator = wolf->GetComponent<Animator>();
    animator->SetFloat("Speed", 3);
    // The object stands still for these two seconds, so a speed near 3 can come just from the
    // Animator.
    for (int k = 0; k < 100; ++k)
        world.Step(0.02f);
    EXPECT_NEAR(model->speed(), 3, 0.1f);
}

TEST_F(WolfFigure, ABiteSnapsTheJawOpenAndShutAgain) {
    world.Step(0.02f);
    wolf->GetComponent<Animator>()->SetTrigger("Bite");
    float widest = 0;
    // The peak over 0.3 seconds is kept, because the jaw may be closing again by the last step.
    for (int k = 0; k < 15; ++k) {
        world.Step(0.02f);
        widest = std::max(widest, model->joints().jaw);
    }
    EXPECT_GT(widest, 25);
    // After another 0.3 seconds the jaw has to be exactly at 0, so the trigger must not have
    // started a second bite.
    for (int k = 0; k < 15; ++k)
        world.Step(0.02f);
    EXPECT_FALSE(model->biting());
    EXPECT_EQ(model->joints().jaw, 0) << "one bite per trigger";
}
