/*
 * Checks how a player's state for one frame becomes animator parameters, and how the turn angle is
 * computed from two forward vectors. The turn test calls a static function with plain vectors and
 * needs no world. The other tests fill a PlayerAnimationFrame, pass it with a time step to
 * ApplyPlayerAnimation and read the parameters back from a real Animator. That animator keeps its
 * values between calls, so several tests depend on the order in which their frames are applied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerAnimationFrame.h"

using namespace kestrow;

namespace {

// The world is declared before the animator because member initializers run in declaration order
// and the animator is created inside that world. Each test gets a new fixture, so parameters carry
// over between frames of one test but not between tests.
struct PlayerAnimation : ::testing::Test {
    World world{{.name = "animation"}};
    Animator* animator = world.CreateObject("Body")->AddComponent<Animator>();

    // Lists the raised flags in the fixed order of the loop, so comparing with an expected list
    // also catches a second flag left up.
    std::vector<std::string> RaisedUpperBodyFlags() const {
        std::vector<std::string> raised;
        for (const char* flag :
             {"UPPERBODY_HANDS", "UPPERBODY_RIFLE", "UPPERBODY_PISTOL", "UPPERBODY_AXE"})
            if (animator->GetBool(flag)) raised.emplace_back(flag);
        return raised;
    }
};

PlayerAnimationFrame Holding(int32_t amount, std::string_view weapon, MoveState state) {
    PlayerAnimationFrame frame;
    frame.selectedAmount = amount;
    frame.weaponParameter = weapon;
    frame.state = state;
    return frame;
}

}  // namespace

TEST(PlayerTurn, IsTheSignedYawFromTheLastForwardToTheCurrentOne) {
    const Vector3 north{0, 0, 1}, east{1, 0, 0}, south{0, 0, -1}, west{-1, 0, 0};
    struct Case {
        const char* what;
        Vector3 from, to;
        float turn;
    };
    // The small turn uses the sine and cosine of 5 degrees: from 5 degrees right of north to 5
    // degrees left of it is -10, not 350. A half turn could carry either sign; the result must be
    // -180, which keeps the range at -180 up to but excluding 180.
    const std::vector<Case> cases = {
        {"north to east turns right", north, east, 90},
        {"east to north turns left", east, north, -90},
        {"no turn", east, east, 0},
        {"a small left turn across north", Vector3{0.0871557f, 0, 0.9961947f},
         Vector3{-0.0871557f, 0, 0.9961947f}, -10},
        {"north to south is a half turn to the left", north, south, -180},
        {"west to east too", west, east, -180},
        {"south to north too", south, north, -180},
    };
    for (const Case& c : cases) {
        const float turn = Player::AnimationDeltaUnclamped(c.from, c.to);
        EXPECT_NEAR(turn, c.turn, 1e-3f) << c.what;
        EXPECT_LT(turn, 180.0f) << c.what << ": never +180";
    }
}

TEST_F(PlayerAnimation, UpperBodyFlagsAreResetEveryFrameAndOnlyTheHeldWeaponsIsRaised) {
    struct Case {
        const char* what;
        PlayerAnimationFrame frame;
        std::vector<std::string> raised;
    };
    const std::vector<Case> cases = {
        {"rifle in hand", Holding(1, "UPPERBODY_RIFLE", MoveState::WALKING), {"UPPERBODY_RIFLE"}},
        {"switching to the axe lowers the rifle",
         Holding(1, "UPPERBODY_AXE", MoveState::IDLE),
         {"UPPERBODY_AXE"}},
        {"an empty slot is bare hands, whatever the weapon says",
         Holding(0, "UPPERBODY_AXE", MoveState::IDLE),
         {"UPPERBODY_HANDS"}},
        {"climbing needs both hands", Holding(1, "UPPERBODY_PISTOL", MoveState::CLIMBING), {}},
        {"a held item without a flag", Holding(1, "", MoveState::IDLE), {}},
        {"a blank flag raises nothing", Holding(1, "  ", MoveState::IDLE), {}},
    };
    for (const Case& c : cases) {  // in order: each frame follows the previous one
        ApplyPlayerAnimation(*animator, c.frame, 0.02f);
        EXPECT_EQ(RaisedUpperBodyFlags(), c.raised) << c.what;
    }
    // Reading or applying a blank flag must not leave a parameter of that name behind.
    EXPECT_FALSE(animator->HasParameter("  "));
}

TEST_F(PlayerAnimation, StateFlagsAndTheLadderFreeze) {
    struct Case {
        MoveState state;
        float verticalSpeed;
        float playbackSpeed;
        bool onGround;
    };
    // The moving climber follows the frozen one on the same animator, so it also proves that
    // playback speed returns to 1. No case sets grounded, so the differing OnGround cannot come
    // from that field.
    const std::vector<Case> cases = {
        {MoveState::CLIMBING, 0, 0, true},  // hanging still on a ladder freezes
        {MoveState::CLIMBING, 1.5f, 1, true}, {MoveState::WALKING, 0, 1, true},
        {MoveState::AIRBORNE, -3, 1, false},  {MoveState::CROUCHING, 0, 1, true},
        {MoveState::CRAWLING, 0, 1, true},    {MoveState::SWIMMING, 0, 1, true},
    };
    for (const Case& c : cases) {
        PlayerAnimationFrame frame;
        frame.state = c.state;
        frame.localVelocity = {0, c.verticalSpeed, 0};
        ApplyPlayerAnimation(*animator, frame, 0.02f);
        const std::string what = std::to_string(static_cast<int>(c.state));
        EXPECT_EQ(animator->speed, c.playbackSpeed) << what;
        EXPECT_EQ(animator->GetBool("OnGround"), c.onGround) << what;
        EXPECT_EQ(animator->GetBool("CLIMBING"), c.state == MoveState::CLIMBING) << what;
        EXPECT_EQ(animator->GetBool("CROUCHING"), c.state == MoveState::CROUCHING) << what;
        EXPECT_EQ(animator->GetBool("CRAWLING"), c.state == MoveState::CRAWLING) << what;
        EXPECT_EQ(animator->GetBool("SWIMMING"), c.state == MoveState::SWIMMING) << what;
    }
}

TEST_F(PlayerAnimation, DirectionsAndTurnAreDampedTheRestIsNot) {
    PlayerAnimationFrame frame;
    frame.localVelocity = {2, 0, 4};
    frame.turn = 90;
    frame.lastFallY = -12;
    frame.dead = true;
    frame.grounded = true;
    frame.jumpLeg = -1;
    ApplyPlayerAnimation(*animator, frame, 0.05f);  // one damping time of the directions

    // Damping closes 1 - exp(-dt / time) of the gap, starting from zero. With dt equal to the time
    // that is about 0.632, so DirX reaches about 1.26 of 2. Turn expects exp(-0.5), a damping time
    // twice as long, and reaches about 35.4 of 90.
    const float closed = 1 - std::exp(-1.0f);
    EXPECT_NEAR(animator->GetFloat("DirX"), 2 * closed, 1e-4f);
    EXPECT_NEAR(animator->GetFloat("DirZ"), 4 * closed, 1e-4f);
    EXPECT_NEAR(animator->GetFloat("Turn"), 90 * (1 - std::exp(-0.5f)), 1e-3f);
    EXPECT_EQ(animator->GetFloat("LastFallY"), -12);
    EXPECT_TRUE(animator->GetBool("DEAD"));
    EXPECT_EQ(animator->GetFloat("JumpLeg"), -1);

    // Two more seconds are 40 damping times of the directions, which leaves a gap far below the
    // tolerance.
    for (int i = 0; i < 100; ++i)
        ApplyPlayerAnimation(*animator, frame, 0.02f);
    EXPECT_NEAR(animator->GetFloat("DirZ"), 4, 1e-3f) << "the damping arrives";
}

// The grounded frame must come first to store -1; the airborne frame then offers 1, which has to
// be ignored.
TEST_F(PlayerAnimation, TheJumpLegIsOnlyDecidedOnTheGround) {
    PlayerAnimationFrame frame;
    frame.grounded = true;
    frame.jumpLeg = -1;
    ApplyPlayerAnimation(*animator, frame, 0.02f);
    frame.grounded = false;
    frame.jumpLeg = 1;
    ApplyPlayerAnimation(*animator, frame, 0.02f);
    EXPECT_EQ(animator->GetFloat("JumpLeg"), -1);
}
