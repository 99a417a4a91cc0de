/*
 * Checks, in a world that draws nothing, how named animator parameters are declared, set, read and
 * cleared, and how a body made of plain transforms follows them. Control runs one way: a test sets
 * parameters on the Animator, BodyPose picks the pose it wants from them, and stepping the world
 * eases the body and arms there until settled() turns true. That is why wantedPose() and holding()
 * are read straight after a set, while rotations and heights are read only after time has been
 * advanced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/animation/AnimationService.h"
#include "platform/animation/Animator.h"
#include "platform/animation/BodyPose.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

using namespace kestrow;
using nlohmann::json;

namespace {

// A headless world, as the server runs one, with a body built from shapes.
struct Animation : ::testing::Test {
    // These members depend on their order. The world comes first because the rest are built from
    // it, and the capture comes before the survivor so that errors logged while the template is
    // instantiated are counted. Destruction runs in reverse, so the capture goes while the world
    // and its log still exist.
    World world;
    LogCapture capture{world.log()};
    AnimationService& service = world.AddService<AnimationService>(world);
    // The body is 1.8 high with its centre at 0.9, which puts the feet at height 0; the heights
    // expected below are measured from there. Only four parameters are declared here, so names
    // such as CRAWLING or DEAD come into being when a test sets them.
    GameObject* survivor = world.InstantiateDefinition(json::parse(R"({
      "name": "Survivor", "components": [
        { "type": "Animator", "speed": 2, "parameters": [
            {"name": "CROUCHING", "type": "Bool"}, {"name": "SPEED", "type": "Float", "value": 1.5},
            {"name": "WEAPON", "type": "Int", "value": 3}, {"name": "ATTACK", "type": "Trigger"}] },
        { "type": "BodyPose", "body": "@Body", "arms": "@Body/Arms" } ],
      "children": [ { "name": "Body", "position": [0, 0.9, 0], "scale": [0.5, 1.8, 0.5],
                      "children": [ { "name": "Arms", "position": [0, 0.3, 0] } ] } ]})"));
    Animator* animator = survivor->GetComponent<Animator>();
    BodyPose* pose = survivor->GetComponent<BodyPose>();
    // Bound before a test body runs, so the template above must keep a child with this name.
    Transform& body = *survivor->transform().Find("Body");
};

}  // namespace

TEST_F(Animation, TemplatesDeclareParametersWithTheirStartingValues) {
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    EXPECT_EQ(animator->speed, 2);
    EXPECT_FALSE(animator->GetBool("CROUCHING"));
    EXPECT_EQ(animator->GetFloat("SPEED"), 1.5f);
    EXPECT_EQ(animator->GetInteger("WEAPON"), 3);
    EXPECT_FALSE(animator->GetTrigger("ATTACK"));
    // An unset trigger and an unknown name both read as false, so only HasParameter shows that the
    // declaration was taken.
    EXPECT_TRUE(animator->HasParameter("ATTACK"));
}

TEST_F(Animation, BadParameterDeclarationsAreLogged) {
    // In order: a parameter without a name, a type that does not exist, and a text value where no
    // type is given.
    const char* bad[] = {R"([{"type": "Bool"}])", R"([{"name": "X", "type": "Colour"}])",
                         R"([{"name": "X", "value": "fast"}])"};
    for (const char* parameters : bad) {
        // Without this the count would run on from case to case, and exactly one error could hold
        // only for the first.
        capture.Clear();
        world.InstantiateDefinition(
            json::parse(std::string(R"({"components": [{"type": "Animator", "parameters": )") +
                        parameters + "}]}"));
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << parameters;
    }
}

TEST_F(Animation, SettingDeclaresAndUnknownNamesReadAsNothing) {
    EXPECT_EQ(animator->GetFloat("AIM"), 0);
    EXPECT_FALSE(animator->GetBool("AIM"));
    // Asked after the two reads above, so it also shows that reading an unknown name does not
    // declare it.
    EXPECT_FALSE(animator->HasParameter("AIM"));
    animator->SetFloat("AIM", 0.25f);
    animator->SetInteger("STATE", 2);
    animator->SetBool("UPPERBODY_USED", true);
    EXPECT_EQ(animator->GetFloat("AIM"), 0.25f);
    EXPECT_EQ(animator->GetInteger("STATE"), 2);
    EXPECT_EQ(animator->GetFloat("STATE"), 2.0f);  // an integer reads as a float too
    EXPECT_TRUE(animator->GetBool("UPPERBODY_USED"));
    size_t count = animator->parameters.size();
    animator->SetFloat("AIM", 0.5f);
    EXPECT_EQ(animator->parameters.size(), count);  // set again: no second entry
}

TEST_F(Animation, TriggersLastUntilTheFrameIsEvaluated) {
    animator->SetTrigger("ATTACK");
    EXPECT_TRUE(animator->GetTrigger("ATTACK"));
    world.Step(0.02f);
    EXPECT_FALSE(animator->GetTrigger("ATTACK"));
    // No step runs between these two calls, so it is ResetTrigger that clears the trigger here,
    // not the evaluation of a frame.
    animator->SetTrigger("ATTACK");
    animator->ResetTrigger("ATTACK");
    EXPECT_FALSE(animator->GetTrigger("ATTACK"));
    animator->SetBool("CROUCHING", true);
    world.Step(0.02f);
    EXPECT_TRUE(animator->GetBool("CROUCHING"));  // bools stay
}

TEST_F(Animation, PosesFollowTheParametersAndEaseIntoPlace) {
    struct Case {
        const char* parameter;
        BodyPoseKind pose;
        // The direction in which the body's own up axis points in the world once the pose is
        // reached.
        Vector3 bodyUp;
        float bodyHeight;  // of the body's centre above the feet
    };
    // Each pose differs from the one before it, so every case has some way to ease. Crouching
    // lowers the centre from 0.9 to 0.9 * 0.65 = 0.585. Standing comes last, with no parameter, to
    // show the body getting up again from the dead pose.
    const Case cases[] = {
        {"CROUCHING", BodyPoseKind::Crouching, {0, 1, 0}, 0.9f * 0.65f},
        {"CRAWLING", BodyPoseKind::Crawling, {0, 0, 1}, 0.3f},  // face down, head forward
        {"DEAD", BodyPoseKind::Dead, {-1, 0, 0}, 0.3f},         // on its side
        {nullptr, BodyPoseKind::Standing, {0, 1, 0}, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pose));
        // All three are written on each pass so that none is left over: a DEAD still set would
        // outrank the later cases. The null test comes first because a std::string must not be
        // compared with a null pointer.
        for (const char* p : {"CROUCHING", "CRAWLING", "DEAD"})
            animator->SetBool(p, c.parameter && std::string(p) == c.parameter);
        EXPECT_EQ(pose->wantedPose(), c.pose);
        // One step of 20 ms is too short to finish easing; the full second below is enough.
        world.Step(0.02f);
        EXPECT_FALSE(pose->settled());
        world.Advance(1.0);
        EXPECT_TRUE(pose->settled());
        // The dot product of two unit vectors is 1 only when they point the same way, so one
        // number checks the whole direction.
        EXPECT_NEAR(glm::dot(body.up(), c.bodyUp), 1, 1e-4f);
        EXPECT_NEAR(body.position().y, c.bodyHeight, 1e-4f);
    }
}

TEST_F(Animation, DeathOutranksCrawlingOutranksCrouching) {
    animator->SetBool("CROUCHING", true);
    animator->SetBool("CRAWLING", true);
    EXPECT_EQ(pose->wantedPose(), BodyPoseKind::Crawling);
    // The two lower flags stay set, so rank decides the pose and not which flag is the only one
    // on.
    animator->SetBool("DEAD", true);
    EXPECT_EQ(pose->wantedPose(), BodyPoseKind::Dead);
}

TEST_F(Animation, ArmsComeUpWhileTheHandsHoldSomethingAndHangOtherwise) {
    Transform& arms = *survivor->transform().Find("Body/Arms");
    for (const char* held : {"UPPERBODY_AXE", "UPPERBODY_RIFLE", "UPPERBODY_PISTOL"}) {
        SCOPED_TRACE(held);
        animator->SetBool(held, true);
        EXPECT_TRUE(pose->holding());
        world.Advance(1.0);
        EXPECT_TRUE(pose->settled());
        // Hanging arms have their forward along +Z. Raising them turns that axis towards +Y, and a
        // y above 0.9 puts it within about 26 degrees of straight up.
        EXPECT_GT(math::Forward(arms.localRotation()).y, 0.9f) << "raised forward";
        animator->SetBool(held, false);
        // This flag is not cleared again, so the second and third passes also show that a held
        // weapon counts while the empty-hands flag is on.
        animator->SetBool("UPPERBODY_HANDS", true);  // empty hands hold nothing
        EXPECT_FALSE(pose->holding());
        world.Advance(1.0);
        EXPECT_NEAR(math::Forward(arms.localRotation()).z, 1, 1e-4f) << "hanging again";
    }
}

// A swimmer leans into the water and floats up from its feet; drowning still
// ends in the dead pose, and leaving the water stands it up again.
TEST_F(Animation, ASwimmerLeansForwardAndFloatsAndDeathStillWins) {
    animator->SetBool("SWIMMING", true);
    animator->SetBool("CRAWLING", true);
    EXPECT_EQ(pose->wantedPose(), BodyPoseKind::Swimming);
    world.Advance(1.0);
    EXPECT_TRUE(pose->settled());
    // Rounding can push the y of a unit vector just past 1, where acos gives NaN, hence the clamp.
    // An up.y of 0.5 would be a lean of 60 degrees.
    float lean = glm::degrees(std::acos(glm::clamp(body.up().y, -1.0f, 1.0f)));
    EXPECT_NEAR(lean, pose->swimmingPitch, 0.5f);
    // The angle alone would be the same for a backward lean; the sign of z tells them apart.
    EXPECT_GT(body.up().z, 0.5f) << "leaning forward, head first";
    EXPECT_GT(body.position().y, pose->swimmingLift) << "floating above the feet";
    animator->SetBool("DEAD", true);
    EXPECT_EQ(pose->wantedPose(), BodyPoseKind::Dead);
    // No step ran while DEAD was set, so the body is still in its swimming pose and eases from
    // there to standing.
    animator->SetBool("DEAD", false);
    animator->SetBool("SWIMMING", false);
    animator->SetBool("CRAWLING", false);
    world.Advance(1.0);
    EXPECT_NEAR(body.up().y, 1, 1e-4f);
}
