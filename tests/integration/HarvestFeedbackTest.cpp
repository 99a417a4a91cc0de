// Chopping the tree west of level 1's cabin (LevelOneFight): what the
// chopping client sees of it, blow by blow and as it falls.
#include <gtest/gtest.h>

#include "LevelOneFight.h"
#include "level/FelledFall.h"
#include "level/HitReaction.h"
#include "vitals/Combat.h"
#include "vitals/Harvestable.h"
#include "vitals/Health.h"
#ifdef KESTROW_HAS_CLIENT
#include "ui/UIHealthBars.h"
#endif

namespace kestrow::testing {
namespace {

struct TreeWestOfTheCabin : LevelOneFight {
    Harvestable* tree = nullptr;  // the server's
    Harvestable* seen = nullptr;  // the client's copy

    void SetUp() override {
        LevelOneFight::SetUp();
        if (HasFatalFailure()) return;
        GameObject* object = Named("Tree (19)");
        ASSERT_NE(object, nullptr);
        tree = object->GetComponent<Harvestable>();
        session.Place(0, tree->transform().position() + Vector3(0, 0.3f, 1.5f));
        Arm("StoneAxe", 0);
        seen = session.clientCopy<Harvestable>(0, tree);
        ASSERT_NE(seen, nullptr);
    }
    Vector3 trunk() { return seen->transform().position() + Vector3(0, 1.3f, 0); }
    // One blow, and long enough for the axe to come round again.
    void Chop() {
        AimAt(trunk());
        Press();
        session.Steps(45);
    }
    float lean() {  // degrees the client's tree leans from upright
        const Vector3 up = seen->transform().rotation() * Vector3(0, 1, 0);
        return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
    }
};

TEST_F(TreeWestOfTheCabin, ABlowShakesTheTreeAndItStandsStillAgain) {
    const Quaternion upright = seen->transform().rotation();
    AimAt(trunk());
    Press();
    ASSERT_TRUE(session.StepUntil([&] { return seen->combat->lastReceivedHit().time >= 0; }, 50));
    EXPECT_LT(tree->health->current(), tree->health->max()) << "the blow landed";
#ifdef KESTROW_HAS_CLIENT
    // Its bar shows by the axe, not over the crown five metres up.
    const float hitHeight = seen->combat->lastReceivedHit().point.y;
    EXPECT_GT(UIHealthBars::Anchor(*seen).y, hitHeight);
    EXPECT_LT(UIHealthBars::Anchor(*seen).y, hitHeight + 1.5f);
#endif
    float widest = 0;
    for (int i = 0; i < 10; ++i) {
        session.Step();
        widest = std::max(widest, lean());
    }
    EXPECT_GT(widest, 0.5f) << "it shakes";
    EXPECT_LT(widest, 5) << "a shake, not a fall";
    session.Steps(30);
    EXPECT_FALSE(seen->GetComponent<HitReaction>()->reacting());
    EXPECT_EQ(seen->transform().rotation(), upright) << "back at rest exactly";
}

TEST_F(TreeWestOfTheCabin, AFelledTreeFallsAwayFromTheAxeAndLiesThereBeforeItGoes) {
    for (int blow = 0; blow < 20 && tree->health->current() > 0; ++blow)
        Chop();
    ASSERT_EQ(tree->health->current(), 0);
    // The last blow's frames already started the fall; a little more lays it down.
    session.StepUntil([&] { return lean() > 80; }, 100);
    ASSERT_NE(session.clientCopy<Harvestable>(0, tree), nullptr) << "still there as it falls";
    EXPECT_TRUE(seen->GetComponent<FelledFall>()->fallen());
    EXPECT_GT(lean(), 80);
    const Vector3 crown = seen->transform().rotation() * Vector3(0, 1, 0);
    const Vector3 fromPlayer = seen->transform().position() - own->transform().position();
    EXPECT_GT(glm::dot(Vector3(crown.x, 0, crown.z), Vector3(fromPlayer.x, 0, fromPlayer.z)), 0)
        << "it falls away from the one who felled it";
    EXPECT_TRUE(session.StepUntil([&] { return !session.clientCopy<Harvestable>(0, tree); }, 200))
        << "and then it goes";
}

}  // namespace
}  // namespace kestrow::testing
