// The local player's state machine on our real capsule controller, in a host
// world driven with scripted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MovementWorlds.h"
#include "platform/audio/AudioSource.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using K = KeyCode;

// Adds scripted key handling to the host scene. The tests read the state after whole physics
// steps, because that is where the keys take effect.
struct Movement : HostScene {
    // Holds the keys until `done`, then lets go of them.
    template <class Done>
    bool HoldUntil(std::vector<K> keys, Done done, int cap = 500) {
        for (K key : keys)
            host.Hold(key);
        // The result tells whether `done` came true within `cap` steps. The keys are released
        // either way, so a failed wait does not leave them pressed for what follows.
        const bool reached = StepUntil(done, cap);
        for (K key : keys)
            host.Release(key);
        return reached;
    }
    void StandUp() {
        // C and V each toggle their own pose, so the key is chosen by the present state. The loop
        // ends after three tries, and a player with no room to stand is left as it is.
        for (int i = 0; i < 3 && state() != MoveState::IDLE; ++i) {
            Tap(state() == MoveState::CRAWLING ? K::V : K::C);
            Steps(1);
        }
    }
    GameObject* Ceiling(float bottom) {
        // The box is 1 m thick and is centred half a metre above `bottom`, which puts its
        // underside exactly there. It is placed over the player's present position, so the player
        // has to be lowered before this is called.
        return AddBox(world(), "Ceiling", {position().x, bottom + 0.5f, position().z}, {3, 1, 3});
    }
};

}  // namespace

TEST_F(Movement, AnUngroundedPlayerKeepsWalkingUntilItFallsFasterThanSixMetresPerSecond) {
    struct Case {
        float ledge;
        bool becomesAirborne;
    };
    // With twice the normal gravity a drop of h metres ends at sqrt(2 x 19.62 x h) m/s. That is
    // 3.1 for 0.25 m and 5.6 for 0.8 m, both under the limit of 6, but 10.8 for 3 m.
    for (Case c : {Case{0.25f, false}, Case{0.8f, false}, Case{3.0f, true}}) {
        GameObject* platform = AddBox(world(), "Platform", {0, c.ledge / 2, 0}, {10, c.ledge, 10});
        // The platform reaches to z 5, so the player walks 1.5 m before stepping off the edge.
        Place({0, c.ledge, 3.5f});
        host.Hold(K::W);
        bool airborne = false, walkedUngrounded = false;
        float fallBeforeAirborne = 0;
        for (int i = 0; i < 150 && !airborne; ++i) {
            // The speed is read before the step, because it is the value with which the step that
            // changes the state begins.
            const float before = cc->velocity().y;
            Steps(1);
            if (state() == MoveState::AIRBORNE) {
                airborne = true;
                fallBeforeAirborne = before;
            }
            // Collected over the whole walk, since the player may be off the ground for just a few
            // steps.
            walkedUngrounded |= state() == MoveState::WALKING && !cc->isGrounded();
        }
        host.Release(K::W);
        EXPECT_EQ(airborne, c.becomesAirborne) << c.ledge;
        if (c.becomesAirborne) {
            EXPECT_LE(fallBeforeAirborne, -movement->fallMinimumMagnitude) << c.ledge;
            EXPECT_TRUE(walkedUngrounded) << "fell a while before leaving WALKING";
        }
        world().Destroy(platform);
        Place({0, 0, 0});
    }
}

TEST_F(Movement, TheAirTargetSpeedIsTheRunSpeedOnlyForAJumpFromRunning) {
    struct Case {
        const char* what;
        std::vector<K> before;  // held until the ground speed settles
        MoveState from;
        float groundSpeed;
        std::vector<K> inTheAir;  // held from the jump on
        float airSpeed;
    };
    // The keys change at the jump. The runner lets go of Shift and still keeps 8 m/s, while the
    // other two press Shift in the air and get no more than 5. What counts is the state at the
    // moment of the jump.
    const std::vector<Case> cases = {
        {"running", {K::W, K::LeftShift}, MoveState::RUNNING, 8, {K::W}, 8},
        {"walking", {K::W}, MoveState::WALKING, 5, {K::W, K::LeftShift}, 5},
        {"standing", {}, MoveState::IDLE, 0, {K::W, K::LeftShift}, 5},
    };
    for (const Case& c : cases) {
        Place({0, 0, -30});
        for (K key : c.before)
            host.Hold(key);
        // The speed has to equal the ground speed exactly, so the jump does not start while the
        // player is still speeding up.
        ASSERT_TRUE(StepUntil([&] {
            return state() == c.from && movement->horizontalSpeed == c.groundSpeed;
        })) << c.what;
        Tap(K::Space);
        float top = position().y, fastest = 0;
        ASSERT_TRUE(StepUntil([&] { return state() == MoveState::AIRBORNE; }, 5)) << c.what;
        // The old keys are released before the new ones are pressed, because W can be in both
        // lists. No step runs in between, so the movement does not notice the gap.
        for (K key : c.before)
            host.Release(key);
        for (K key : c.inTheAir)
            host.Hold(key);
        while (state() == MoveState::AIRBORNE) {
            fastest = std::max(fastest, movement->horizontalSpeed);
            top = std::max(top, position().y);
            Steps(1);
        }
        for (K key : c.inTheAir)
            host.Release(key);
        EXPECT_FLOAT_EQ(fastest, c.airSpeed) << c.what;
        // 7 m/s against twice the gravity rises 7^2 / (2 * 19.62) = 1.25 m.
        EXPECT_NEAR(top, 1.25f, 0.1f) << c.what;
        // W was held until the landing, and no step has run since. IDLE is therefore the state
        // that the landing itself sets.
        EXPECT_EQ(state(), MoveState::IDLE) << c.what << ": landed";
    }
}

TEST_F(Movement, StandingUpFromCrouchOrCrawlNeedsRoomAndJumpingOnlyStandsUp) {
    struct Case {
        K lower;     // C crouches, V crawls
        float room;  // ceiling put above the lowered player, 0 for none
        K press;
        MoveState expected;
        float height;
    };
    // The player is 1.8 m tall standing, 0.9 crouching and 0.45 crawling. A ceiling at 1.2 m
    // leaves room to crouch but not to stand, and one at 0.8 m leaves room to crawl alone.
    const std::vector<Case> cases = {
        {K::C, 0, K::Space, MoveState::IDLE, 1.8f},
        {K::C, 0, K::C, MoveState::IDLE, 1.8f},
        {K::C, 1.2f, K::Space, MoveState::CROUCHING, 0.9f},
        {K::C, 1.2f, K::C, MoveState::CROUCHING, 0.9f},
        {K::C, 1.2f, K::V, MoveState::CRAWLING, 0.45f},
        {K::V, 0, K::V, MoveState::IDLE, 1.8f},
        {K::V, 0, K::Space, MoveState::IDLE, 1.8f},
        {K::V, 0.8f, K::V, MoveState::CRAWLING, 0.45f},
        {K::V, 0.8f, K::C, MoveState::CRAWLING, 0.45f},
        {K::V, 1.2f, K::C, MoveState::CROUCHING, 0.9f},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(KeyCodeName(c.lower)) + " " + std::to_string(c.room) +
                                 " " + std::string(KeyCodeName(c.press));
        Place({0, 0, 0});
        Tap(c.lower);
        Steps(1);
        ASSERT_EQ(state(), c.lower == K::C ? MoveState::CROUCHING : MoveState::CRAWLING) << what;
        // The ceiling comes after the player is down, as it would otherwise be put into a standing
        // capsule.
        GameObject* ceiling = c.room > 0 ? Ceiling(c.room) : nullptr;
        Tap(c.press);
        Steps(1);
        EXPECT_EQ(state(), c.expected) << what;
        EXPECT_FLOAT_EQ(cc->height, c.height) << what;
        // A jump would have lifted the player well off the floor within these ten steps, so the
        // height shows that Space was used up by standing up.
        Steps(10);
        EXPECT_NEAR(position().y, 0, 0.05f) << what << ": no jump";
        // The ceiling has to go before StandUp, which could not raise the player beneath it.
        if (ceiling) world().Destroy(ceiling);
        StandUp();
        ASSERT_EQ(state(), MoveState::IDLE) << what;
    }
}

TEST_F(Movement, ACrawlerUnderALowTableKeepsCrawlingUntilItIsOutFromUnderIt) {
    // Its underside 1.1 m up, z 2..4: room for a crawler lifted over a step, not to stand.
    AddBox(world(), "Table", {0, 1.2f, 3}, {3, 0.2f, 2});
    Tap(K::V);
    Steps(1);
    // At z 3 the player is under the middle of the table, where 1.1 m is too low for the standing
    // 1.8 m.
    ASSERT_TRUE(HoldUntil({K::W}, [&] { return position().z > 3; }));
    Steps(20);
    Tap(K::V);
    Steps(2);
    EXPECT_EQ(state(), MoveState::CRAWLING);
    // The table ends at z 4, and the extra 0.6 m brings the body clear of its edge before V is
    // tried again.
    ASSERT_TRUE(HoldUntil({K::W}, [&] { return position().z > 4.6f; }));
    Steps(20);
    Tap(K::V);
    Steps(2);
    EXPECT_EQ(state(), MoveState::IDLE);
    EXPECT_FLOAT_EQ(cc->height, 1.8f);
}

TEST_F(Movement, WalkingTurnsIdleOnlyOnAStepWhoseMoveIsExactlyZero) {
    ASSERT_TRUE(HoldUntil({K::W}, [&] { return movement->horizontalSpeed == 5; }));
    int walkingSteps = 0;
    // As long as the state is WALKING, the wanted move must not be zero. The cap of 100 keeps the
    // loop from running on if the player does not come to rest.
    while (state() == MoveState::WALKING && walkingSteps < 100) {
        EXPECT_TRUE(movement->moveDir.x != 0 || movement->moveDir.z != 0);
        Steps(1);
        ++walkingSteps;
    }
    EXPECT_GT(walkingSteps, 5) << "the axis eases back to rest over several steps";
    EXPECT_EQ(state(), MoveState::IDLE);
    EXPECT_EQ(movement->moveDir.x, 0);
    EXPECT_EQ(movement->moveDir.z, 0);

    // Pressing into a wall moves nothing, but the wish to move is not zero.
    AddBox(world(), "Wall", {0, 1, 3}, {6, 2, 0.2f});
    host.Hold(K::W);
    Steps(80);
    // The capsule stands still against the wall, yet the state remains WALKING: it follows the
    // wanted move and not the speed reached.
    EXPECT_LT(std::abs(cc->velocity().z), 0.01f);
    EXPECT_EQ(state(), MoveState::WALKING);
    host.Release(K::W);
}

TEST_F(Movement, WithoutEnduranceTheRunKeyGivesTheWalkSpeed) {
    // With recovery on, the case that starts from 0 would gain endurance during the run and could
    // switch to running.
    endurance->_recoveryPerTick = 0;
    struct Case {
        int endurance;
        MoveState expected;
        float speed;
    };
    for (Case c : {Case{10, MoveState::RUNNING, 8}, Case{0, MoveState::WALKING, 5}}) {
        Place({0, 0, -30});
        endurance->SetCurrent(c.endurance);
        // The condition is never met, so the keys are held for exactly 60 steps. They are released
        // afterwards, but the state and speed are read before another step can react to that.
        HoldUntil(
            {K::W, K::LeftShift}, [] { return false; }, 60);
        EXPECT_EQ(state(), c.expected) << c.endurance;
        EXPECT_FLOAT_EQ(movement->horizontalSpeed, c.speed) << c.endurance;
        // The player slows down to rest here, so the next case does not begin with leftover speed.
        Steps(60);
    }
}

TEST_F(Movement, APressBetweenTwoPhysicsStepsIsKeptForTheNextOne) {
    host.Hold(K::Space);
    // Two frames of 0.005 s stay below the physics step of 0.02 s. The key is up again before
    // physics runs, so the press has to be remembered in jumpKeyPressed or it would be lost.
    host.world->Step(0.005f);  // a short frame without a physics step
    host.Release(K::Space);
    host.world->Step(0.005f);
    EXPECT_TRUE(movement->jumpKeyPressed);
    EXPECT_EQ(state(), MoveState::IDLE);
    host.world->Step(kStep);  // the physics step falls due
    EXPECT_EQ(state(), MoveState::AIRBORNE);
    EXPECT_FALSE(movement->jumpKeyPressed) << "cleared once the step read it";
}

TEST_F(Movement, KeysDoNothingWhileATextFieldHasTheFocus) {
    // The third flag is the one that differs between the two halves of the test: set, the keys are
    // ignored; cleared, E turns the player.
    host.input->SetUserInterfaceState(false, false, true);
    host.Hold(K::W);
    host.Hold(K::E);
    Tap(K::Space);
    Steps(30);
    EXPECT_EQ(state(), MoveState::IDLE);
    EXPECT_NEAR(glm::length(position()), 0, 0.01f);
    EXPECT_NEAR(movement->transform().eulerAngles().y, 0, 0.01f);

    host.input->SetUserInterfaceState(false, false, false);
    // W is released before the focus goes, so it cannot move the player, while E stays held from
    // before. 50 steps of 0.02 s are one second, which turns the body by about 150 degrees.
    host.Release(K::W);
    Steps(50);  // E turns at rotationSpeed once the focus is gone
    EXPECT_NEAR(movement->transform().eulerAngles().y, 150, 2);
    host.Release(K::E);
}

// A pond 40 m long whose bottom steps from 1.5 m (shallower than 0.9 x 1.8 m)
// to 2.5 m, then 1 m (deep for a stander, not for a swimmer of 0.45 m) and
// 0.35 m; the player starts in the shallow part.
struct Swimming : Movement {
    // The surface of the water is at y 0. Each floor box ends at the depth named above: the
    // shallow one at -2.25 + 0.75 = -1.5 and the shore at -1.675 + 1.325 = -0.35. They follow one
    // another along x in stretches of 10 m, starting at -5.
    void Build(World& w) override {
        AddBox(w, "Pond", {15, -1.5f, 0}, {40, 3, 20}, "Water");
        AddBox(w, "Shallow", {0, -2.25f, 0}, {10, 1.5f, 20});
        AddBox(w, "Deep", {10, -2.75f, 0}, {10, 0.5f, 20});
        AddBox(w, "Middle", {20, -2, 0}, {10, 2, 20});
        AddBox(w, "Shore", {30, -1.675f, 0}, {10, 2.65f, 20});
    }
    // Walks on with the keys already held and reads the state at the first step past `x`.
    MoveState StateAt(float x) {
        StepUntil([&] { return position().x > x; });
        return state();
    }
};

TEST_F(Swimming, WaterTooDeepToStandInStartsASwimThatLastsUntilTheWaterIsShallowForASwimmer) {
    Place({-4, -1.5f, 0}, 90);
    host.Hold(K::W);
    // 1.5 m of water is under the standing limit of 0.9 x 1.8 = 1.62 m, so the player is in the
    // water and still walks.
    EXPECT_EQ(StateAt(3), MoveState::WALKING);
    EXPECT_TRUE(movement->inWater());
    EXPECT_EQ(StateAt(13), MoveState::SWIMMING);
    EXPECT_FLOAT_EQ(cc->height, 0.45f);
    // The surface lies at y 0, so the lower end of the floating capsule is the negative offset
    // itself.
    EXPECT_NEAR(cc->bounds().min.y, -movement->swimSurfaceOffset, 0.05f) << "floats";
    // The limit goes with the present height. For a swimmer of 0.45 m it is 0.9 x 0.45 = 0.405 m,
    // so 1 m is still deep, although a walker would stand in it, and 0.35 m ends the swim.
    EXPECT_EQ(StateAt(24), MoveState::SWIMMING) << "1 m is deep for a swimmer";
    EXPECT_EQ(StateAt(29), MoveState::WALKING) << "stood up in 0.35 m";
    EXPECT_FLOAT_EQ(cc->height, 1.8f);
    host.Release(K::W);
}

TEST_F(Movement, ALadderIsClimbedAlongItsAxesAndLeftUprightAtItsTop) {
    // A ladder 5 m tall facing north, turned a little so that climbing follows its axes.
    AddBox(world(), "Ladder", {0, 2.5f, 1.5f}, {1, 5, 0.6f}, "Ladder", {0, 10, 0});
    ASSERT_TRUE(HoldUntil(
        {K::W}, [&] { return state() == MoveState::CLIMBING; }, 100));
    EXPECT_NEAR(movement->transform().eulerAngles().y, 10, 0.5f) << "faces the ladder";
    host.Hold(K::W);
    Steps(20);
    EXPECT_NEAR(cc->velocity().y, movement->climbSpeed, 0.01f);
    host.Release(K::W);
    // Without this pause the rest of the upward movement would mix with the sideways one, and the
    // direction checked below would be slanted.
    Steps(20);  // the axis eases back to rest
    host.Hold(K::D);
    Steps(5);
    const Vector3 ladderRight = math::Euler(0, 10, 0) * math::kRight;
    // The dot product of two unit vectors is 1 when they point the same way, so the player moves
    // along the ladder's own right side and not along the world's x axis.
    EXPECT_NEAR(glm::dot(glm::normalize(cc->velocity()), ladderRight), 1, 1e-3f);
    host.Release(K::D);
    ASSERT_TRUE(HoldUntil({K::W}, [&] { return state() != MoveState::CLIMBING; }));
    EXPECT_EQ(state(), MoveState::IDLE);
    EXPECT_GT(position().y, 4.9f) << "left at the top";
    // Any tilt taken on while climbing is gone, and the reference to the ladder is cleared with
    // the state.
    EXPECT_NEAR(math::DeltaAngle(0, movement->transform().eulerAngles().x), 0, 1e-3f);
    EXPECT_EQ(movement->ladderCollider.get(), nullptr);
}

TEST_F(Movement, ADeadPlayerLiesLowUntilRevived) {
    health->SetCurrent(0);
    Steps(1);
    EXPECT_EQ(state(), MoveState::DEAD);
    // A dead player gets the same low capsule as a crawler.
    EXPECT_FLOAT_EQ(cc->height, 0.45f);
    host.Hold(K::W);
    Tap(K::Space);
    Steps(20);
    EXPECT_EQ(state(), MoveState::DEAD);
    EXPECT_NEAR(glm::length(position()), 0, 0.01f) << "no walking, no jumping";
    host.Release(K::W);
    // Health above zero is enough. The next step leaves DEAD and gives the capsule its standing
    // height back.
    health->SetCurrent(40);
    Steps(1);
    EXPECT_EQ(state(), MoveState::IDLE);
    EXPECT_FLOAT_EQ(cc->height, 1.8f);
}

TEST_F(Movement, FootstepsNeverRepeatAClipAndJumpsAndLandingsHaveTheirOwn) {
    AudioSource* feet = movement->feetAudio;
    std::vector<std::string> steps;
    host.Hold(K::W);
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        for (auto& shot : feet->pendingOneShots())
            steps.push_back(shot.clip);
        // The queue is emptied after each step, so a clip is counted once and two equal neighbours
        // in the list are two real footsteps.
        feet->pendingOneShots().clear();
    }
    host.Release(K::W);
    // 4 s at 5 m/s advance the cycle by (5 + 5) x 4 = 40, one step every 3.
    EXPECT_GE(steps.size(), 11u);
    // 40 / 3 gives about 13 footsteps. The bounds leave two or so on each side, since the player
    // first has to reach its walking speed.
    EXPECT_LE(steps.size(), 15u);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_NE(steps[i], steps[i - 1]) << i;

    Steps(30);
    Tap(K::Space);
    Steps(2);
    // Jump and landing are set as the source's own clip and played, whereas footsteps are queued
    // as one-shots, so the two are checked in different places.
    EXPECT_EQ(feet->clip, "jump");
    EXPECT_TRUE(feet->isPlaying());
    ASSERT_TRUE(StepUntil([&] { return state() == MoveState::IDLE; }));
    EXPECT_EQ(feet->clip, "land");
}

TEST_F(Movement, AStateThatNamesNoStateIsLoggedAndKept) {
    movement->state = static_cast<MoveState>(9);
    Steps(1);
    EXPECT_TRUE(host.log->Contains(LogLevel::Error, "Unhandled Movement State: 9"));
    // The unknown value is reported but not replaced by IDLE, so the state is still 9 after the
    // step.
    EXPECT_EQ(static_cast<int>(movement->state), 9);
    movement->state = MoveState::IDLE;
}

TEST(MoveBuffer, TemplateSizesAreMadeToAscendWithinTheQueue) {
    struct Case {
        int32_t min, combine, max;
        int32_t expectMin, expectCombine, expectMax;
    };
    // For {0, 0, 0} the smallest is raised to 1, and each of the others to one above the value
    // before it, giving 1, 2, 3. In {2, 5, 80} the last value is cut to 50.
    const std::vector<Case> cases = {
        {2, 5, 10, 2, 5, 10}, {0, 0, 0, 1, 2, 3},     {12, 3, 10, 10, 11, 12},
        {2, 5, 80, 2, 5, 50}, {1, 70, 80, 1, 70, 50},
    };
    World world({.name = "buffers"});
    for (const Case& c : cases) {
        // Each case changes a fresh template, so the sizes of one case do not carry over into the
        // next.
        nlohmann::json mover = MoverTemplate();
        for (auto& component : mover["components"])
            if (component["type"] == "PlayerMovement") {
                component["minMoveBuffer"] = c.min;
                component["combineMovesAfter"] = c.combine;
                component["maxMoveBuffer"] = c.max;
            }
        // The sizes are read straight after the object is made and no step is run, so they have
        // been corrected during creation.
        auto* movement = world.InstantiateDefinition(mover)->GetComponent<PlayerMovement>();
        EXPECT_EQ(movement->minMoveBuffer, c.expectMin)
            << c.min << " " << c.combine << " " << c.max;
        EXPECT_EQ(movement->combineMovesAfter, c.expectCombine);
        EXPECT_EQ(movement->maxMoveBuffer, c.expectMax);
    }
}
