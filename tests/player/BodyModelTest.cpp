// The player's figure: its parts, the cycles its joints go through for each
// way of moving, and what the equipment and the hotbar show on it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SurvivorSession.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "platform/animation/AnimationService.h"
#include "platform/animation/Animator.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/render/MeshShape.h"
#include "player/BodyModel.h"
#include "player/ItemModel.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

constexpr float kTwoPi = 6.2831853f;
// Passed as the last argument to every Pose call in these tests, so that poses at different speeds
// are compared on the same terms. The walking speed of 3 lies below it and the running speed of 8
// above.
constexpr float kRun = 6.5f;

// The joint angles over one whole cycle, sampled.
template <class Read>
void OverACycle(const BodyModel::Motion& motion, Read read) {
    // The samples are 15 degrees apart, and the full turn is left out because it repeats phase 0.
    // A sine's peak is at most 7.5 degrees from a sample, so it is read less than 1 percent too
    // low.
    for (int k = 0; k < 24; ++k)
        read(BodyModel::Pose(motion, kTwoPi * static_cast<float>(k) / 24, kRun));
}

// Looks at the left hip alone; the walk test checks that the right one mirrors it. Starting from 0
// lets a motionless pose return exactly 0.
float LargestHipSwing(const BodyModel::Motion& motion) {
    float largest = 0;
    OverACycle(motion, [&](const BodyModel::Joints& j) {
        largest = std::max(largest, std::abs(j.leftHip));
    });
    return largest;
}

// A Survivor as the game makes one, its own player logic switched off so the
// animator shows what each test sets (there is no server moving it).
struct Figure : ::testing::Test {
    World world{{.name = "figure"}};
    // Declared before the player, so that errors logged while the figure is being made are
    // captured as well. The order of these members is the order in which the scene is set up.
    LogCapture log{world.log()};
    AnimationService& service = world.AddService<AnimationService>(world);
    Player* player = CreateSurvivor(world, "Dana");
    // If no Survivor could be made, this and model become null, and the ASSERT in SetUp stops the
    // test before either is used.
    Animator* animator = player ? player->GetComponent<Animator>() : nullptr;
    BodyModel* model = player ? player->GetComponent<BodyModel>() : nullptr;

    void SetUp() override {
        ASSERT_NE(model, nullptr);
        player->SetEnabled(false);
        // Without ground contact the animator's parameters would mean a jump; the step then lets
        // the figure take its standing pose.
        animator->SetBool("OnGround", true);
        world.Step(0.02f);
    }
    // Inactive shapes are included. A path that does not exist gives an empty list, so a missing
    // node shows up as a failed size check. Some tests rely on the order of the result.
    std::vector<MeshShape*> ShapesUnder(const char* path) {
        Transform* node = player->transform().Find(path);
        return node ? node->gameObject().GetComponentsInChildren<MeshShape>(true)
                    : std::vector<MeshShape*>{};
    }
};

}  // namespace

TEST_F(Figure, IsBuiltFromHeadTorsoLimbsHandsAndFeetUnderTheBodyNodes) {
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    for (const char* joint :
         {"Body/Torso", "Body/LeftHip/LeftKnee", "Body/RightHip/RightKnee",
          "Body/Arms/LeftShoulder/LeftElbow", "Body/Arms/RightShoulder/RightElbow/Hand"})
        EXPECT_NE(player->transform().Find(joint), nullptr) << joint;
    EXPECT_GE(ShapesUnder("Body").size(), 18u);
    EXPECT_GE(ShapesUnder("Body/Head").size(), 3u) << "head, hair and a face";
    // Standing, the feet reach the ground and the head the figure's height.
    float lowest = 10, highest = -10;
    // Measures each part from its centre in world space plus or minus half its height. Rotation of
    // the part is not counted, so this suits a standing figure: a centre at 0.05 with height 0.1
    // ends at 0.
    for (MeshShape* shape : ShapesUnder("Body")) {
        Vector3 centre =
            Vector3(shape->transform().localToWorldMatrix() * glm::vec4(shape->center, 1));
        lowest = std::min(lowest, centre.y - shape->size.y / 2);
        highest = std::max(highest, centre.y + shape->size.y / 2);
    }
    EXPECT_NEAR(lowest, 0, 0.03f);
    EXPECT_NEAR(highest, 1.75f, 0.08f);
}

TEST(BodyModelPose, AWalkSwingsTheLegsAgainstEachOtherAndEachArmAgainstItsLeg) {
    // SCOPED_TRACE below adds the gait to failures inside the lambda, which would otherwise look
    // the same for both.
    for (auto [gait, speed] : {std::pair{Gait::Walking, 3.0f}, std::pair{Gait::Running, 8.0f}}) {
        SCOPED_TRACE(static_cast<int>(gait));
        bool forward = false, back = false;
        OverACycle({gait, speed, false}, [&](const BodyModel::Joints& j) {
            EXPECT_FLOAT_EQ(j.leftHip, -j.rightHip);
            // A product of at most 0 means opposite signs or one joint at rest: hip 20 and
            // shoulder -15 give -300.
            EXPECT_LE(j.leftHip * j.leftShoulder, 0) << "arm and leg of a side swing apart";
            EXPECT_GE(j.leftKnee, 0);
            EXPECT_GE(j.rightKnee, 0) << "knees never bend forwards";
            // Angles are in degrees, and a negative hip angle brings the leg forward. Both
            // directions have to pass 10 degrees at some point of the cycle.
            forward |= j.leftHip < -10;
            back |= j.leftHip > 10;
        });
        EXPECT_TRUE(forward && back) << "the leg goes forward and back in one cycle";
    }
    // A run must swing at least 10 degrees wider than a walk, a slow walk less than a brisk one,
    // and standing not at all.
    EXPECT_GT(LargestHipSwing({Gait::Running, 8, false}),
              LargestHipSwing({Gait::Walking, 3, false}) + 10);
    EXPECT_LT(LargestHipSwing({Gait::Walking, 0.6f, false}),
              LargestHipSwing({Gait::Walking, 3, false}));
    EXPECT_EQ(LargestHipSwing({Gait::Standing, 0, false}), 0);
}

// Every way of moving has its own shape: climbing reaches up, a jump tucks the
// legs, the dead lie limp with the arms out, a swimmer strokes ahead.
TEST(BodyModelPose, EachWayOfMovingHasItsOwnShape) {
    // Uses phase 1 unless told otherwise, so most checks compare a single moment of each gait with
    // a bound that sets it apart.
    auto at = [](Gait gait, float phase = 1) {
        return BodyModel::Pose({gait, 2, false}, phase, kRun);
    };
    EXPECT_LT(at(Gait::Climbing).leftShoulder, -120) << "hands up the ladder";
    EXPECT_GT(at(Gait::Climbing).leftKnee, 30);
    EXPECT_GT(at(Gait::Jumping).leftKnee, 45) << "legs tucked";
    EXPECT_GT(at(Gait::Dead).shoulderSpread, 40) << "arms flung out";
    EXPECT_LT(at(Gait::Swimming).leftShoulder, -100) << "arms ahead in the water";
    EXPECT_LT(at(Gait::Crawling).leftShoulder, -60) << "arms propped under the chest";
    EXPECT_NE(at(Gait::Climbing, 0.5f).leftShoulder, at(Gait::Climbing, 2.5f).leftShoulder)
        << "the climb is a cycle";
}

TEST(BodyModelPose, HandsThatHoldSomethingStopTheArmSwingButClimbingStillNeedsThem) {
    // One sample is the reference, and the whole cycle must equal it exactly, so the holding arm
    // may not move even slightly.
    float first = BodyModel::Pose({Gait::Running, 8, true}, 0.3f, kRun).rightShoulder;
    OverACycle({Gait::Running, 8, true}, [&](const BodyModel::Joints& j) {
        EXPECT_EQ(j.rightShoulder, first);
        EXPECT_LT(j.leftElbow, -20) << "the left hand helps hold";
    });
    // Climbing wins over holding: the bound is the one an empty-handed climber's arm has to meet
    // in the test above.
    EXPECT_LT(BodyModel::Pose({Gait::Climbing, 2, true}, 1, kRun).rightShoulder, -120);
}

TEST_F(Figure, TheAnimatorsParametersPickTheGaitAndMoveTheLimbsFrameByFrame) {
    struct Case {
        const char* flag;
        float dirZ;
        bool onGround;
        Gait gait;
    };
    // Swimming and climbing are tried off the ground on purpose. Their flags must win over the
    // missing ground contact, which without a flag means jumping.
    const Case cases[] = {
        {nullptr, 0, true, Gait::Standing},     {nullptr, 3, true, Gait::Walking},
        {nullptr, 8, true, Gait::Running},      {nullptr, 3, false, Gait::Jumping},
        {"CRAWLING", 1, true, Gait::Crawling},  {"SWIMMING", 2, false, Gait::Swimming},
        {"CLIMBING", 0, false, Gait::Climbing}, {"DEAD", 0, true, Gait::Dead},
    };
    for (const Case& c : cases) {
        // Writes all four flags for each case, so the flag of the case before is cleared. The null
        // check comes first because comparing a string with a null pointer is undefined.
        for (const char* flag : {"CRAWLING", "SWIMMING", "CLIMBING", "DEAD"})
            animator->SetBool(flag, c.flag && std::string(flag) == c.flag);
        animator->SetFloat("DirZ", c.dirZ);
        animator->SetBool("OnGround", c.onGround);
        // Read without a step in between, so the gait has to follow from the parameters as they
        // stand now.
        EXPECT_EQ(model->gait(), c.gait) << (c.flag ? c.flag : "") << " " << c.dirZ;
    }
    // A walk, frame by frame: the left hip goes both ways within two seconds.
    for (const char* flag : {"CRAWLING", "SWIMMING", "CLIMBING", "DEAD"})
        animator->SetBool(flag, false);
    animator->SetBool("OnGround", true);
    animator->SetFloat("DirZ", 3);
    Transform* hip = player->transform().Find("Body/LeftHip");
    bool forward = false, back = false;
    // 100 steps of 0.02 make the two seconds.
    for (int frame = 0; frame < 100; ++frame) {
        world.Step(0.02f);
        // The y part of a unit vector is the sine of its tilt, so 0.2 stands for about 11.5
        // degrees up or down.
        float z = math::Forward(hip->localRotation()).y;  // the hip's forward tips up or down
        forward |= z > 0.2f;
        back |= z < -0.2f;
    }
    EXPECT_TRUE(forward && back);
}

TEST_F(Figure, ClothesTakeTheColourOfWhatIsWornAndTheHandShowsTheHeldItem) {
    // The class's defaults: a leather cap and a cloth shirt, nothing on the legs.
    std::vector<MeshShape*> torso = ShapesUnder("Body/Torso");
    std::vector<MeshShape*> head = ShapesUnder("Body/Head");
    ASSERT_GE(torso.size(), 2u);
    ASSERT_GE(head.size(), 2u);
    // These checks depend on the order of the shapes: torso[0] follows the shirt, torso[1] shows
    // the underclothes while the legs are bare, and head[1] follows the cap.
    EXPECT_EQ(torso[0]->color, BodyModel::ClothColor("ClothShirt"));
    EXPECT_EQ(head[1]->color, BodyModel::ClothColor("LeatherCap"));
    EXPECT_EQ(torso[1]->color, model->underClothColor);
    EXPECT_NE(BodyModel::ClothColor("ClothShirt"), BodyModel::ClothColor("LeatherCap"));
    EXPECT_EQ(BodyModel::ClothColor("OddThing"), BodyModel::ClothColor("OddThing"));
    // Taking the shirt off shows the skin.
    for (int i = 0; i < player->equipment->slots.size(); ++i)
        player->equipment->slots.Set(i, ItemSlot{});
    world.Step(0.02f);
    EXPECT_EQ(torso[0]->color, model->skinColor);
    EXPECT_EQ(head[1]->color, model->hairColor);

    EXPECT_EQ(model->heldModel(), "");
    const ScriptableItem* wood = ScriptableItem::dict().FindByName("Wood");
    ASSERT_NE(wood, nullptr);
    // Puts three wood in the first slot, and the selection below makes that slot the one in hand.
    player->hotbar->slots.Set(0, ItemSlot{Item(*wood), 3});
    player->hotbar->selection = 0;
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(model->heldModel(), "log");
    Transform* held = player->transform().Find("Body/Arms/RightShoulder/RightElbow/Hand/Held");
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->gameObject().activeInHierarchy());
    EXPECT_EQ(held->gameObject().GetComponent<ItemModel>()->shown(), "log");
    // Counts active shapes only, so parts left visible from another model would make the number
    // too high.
    EXPECT_EQ(held->gameObject().GetComponentsInChildren<MeshShape>().size(),
              ItemModel::Parts("log").size());
    player->hotbar->slots.Set(0, ItemSlot{});
    world.Step(0.02f);
    // The held node is switched off and stays in place, which is why the pointer found earlier can
    // still be asked.
    EXPECT_FALSE(held->gameObject().activeInHierarchy()) << "empty hands hold nothing";
}
