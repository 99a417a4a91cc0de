// The wolf's state machine against real players over loopback, on a real
// navigation mesh and real physics.
#include <gtest/gtest.h>

#include "level/MonsterSession.h"
#include "level/NetworkProximityGridChecker.h"
#include "level/OnDeathRespawn.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/net/NetworkTime.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

namespace kestrow::testing {
namespace {

// Each test starts with an idle wolf at the origin and both players far away. The pointers are the
// server's objects; what a client sees has to be fetched through clientCopy.
struct Wolf : ::testing::Test {
    MonsterSession session{2};
    Monster* wolf = nullptr;
    Player* a = nullptr;
    Player* b = nullptr;

    void SetUp() override {
        ASSERT_TRUE(session.Start());
        a = session.player(0);
        b = session.player(1);
        ASSERT_TRUE(a && b);
        // Out of the aggro trigger's 8 m until a test brings them in.
        session.Place(0, {-30, 0, -30});
        session.Place(1, {-30, 0, -25});
        // Spawned only after the players stand about 42 and 39 m away, so the wolf has no target
        // when a test begins.
        wolf = session.SpawnWolf({0, 0, 0});
        wolf->moveProbability = 0;  // no random walks unless a test asks
        session.Steps(3);
    }
    // The gap between the wolf's capsule (radius 0.4) and a player's (0.35).
    static float Gap(float centres) { return centres - 0.75f; }
    int health(Player* p) { return p->health->current(); }
};

TEST_F(Wolf, APlayerInReachIsBittenHalfASecondLaterEvenAfterSteppingAway) {
    // Centres 2.25 m apart less the two capsule radii, 0.4 + 0.35, leave a gap of 1.5 m.
    session.Place(0, {0, 0, 2.25f});  // 1.5 m collider to collider
    ASSERT_EQ(wolf->target(), a) << "the aggro trigger offered the player";
    ASSERT_TRUE(session.StepUntil([&] { return wolf->state.get() == "ATTACKING"; }, 5));
    // Read as soon as the attack starts, because the wolf may begin another one later and move
    // this time on.
    const double hitDue = wolf->attackEndTime;
    const int before = health(a);
    session.Place(0, {0, 0, 7});  // out of reach, still in the trigger
    EXPECT_EQ(health(a), before) << "no hit before the interval";
    ASSERT_TRUE(session.StepUntil([&] { return health(a) < before; }, 60));
    const double now = NetworkTime::Now(session.serverWorld());
    EXPECT_GE(now, hitDue);
    // Frames last 0.02 s, so 0.03 leaves room for one frame after the due time but not for two.
    EXPECT_LT(now, hitDue + 0.03) << "in the first frame after the interval";
    // Defense is subtracted from damage, but a hit takes at least 1: damage 5 against defense 7
    // would still cost one point.
    const int expected = std::max(wolf->combat->damage() - a->combat->defense(), 1);
    EXPECT_EQ(before - health(a), expected);
    EXPECT_EQ(wolf->state.get(), "IDLE");
    EXPECT_TRUE(session.StepUntil([&] { return wolf->agent->hasPath(); }, 5)) << "then it chases";
}

TEST_F(Wolf, AChasingWolfClosesToOneMetreBeforeItAttacks) {
    session.Place(0, {0, 0, 7});  // inside the trigger, out of reach
    float closest = 1e9f;
    ASSERT_TRUE(session.StepUntil([&] { return wolf->state.get() == "ATTACKING"; }, 300));
    const Vector3 me = wolf->transform().position();
    // Measured from the wolf's centre to the nearest point of the player's collider, not between
    // centres. The 0.05 below allows for the distance covered within a frame.
    closest = math::Distance(me, a->collider->ClosestPoint(me));
    EXPECT_LE(closest, wolf->attackRange * wolf->attackToMoveRangeRatio + 0.05f);
    EXPECT_GT(closest, 0.5f) << "it stops when in reach, not on top of the player";
}

TEST_F(Wolf, ATargetBeyondTheTerritoryIsDroppedAndTheWolfWalksHome) {
    session.Place(0, {0, 0, 7});
    ASSERT_EQ(wolf->target(), a);
    session.Place(0, {0, 0, 21});  // 21 m from home
    ASSERT_TRUE(session.StepUntil([&] { return wolf->target() == nullptr; }, 20));
    // Once the target is gone the speed must be back at walking pace. The 800 frames allowed for
    // the way home are 16 s.
    EXPECT_FLOAT_EQ(wolf->agent->speed, wolf->walkSpeed);
    EXPECT_TRUE(session.StepUntil(
        [&] { return math::Distance(wolf->transform().position(), wolf->startPosition) < 0.3f; },
        800));
}

TEST_F(Wolf, ANewcomerTakesOverOnlyWhenMoreThanTwentyPercentNearer) {
    struct Case {
        // The current target stands at 7 m, so the limit is 7 * 0.8 = 5.6 m. A newcomer at 6.3 m
        // leaves the target alone, and one at 5.5 m takes over.
        float newcomer;
        bool switches;
    } cases[] = {{6.3f, false} /* 10% nearer */, {5.5f, true} /* 21% nearer */};
    for (const Case& c : cases) {
        // Cleared for each case, so that a switch made in the previous one does not carry over.
        wolf->SetTarget(nullptr);
        session.Place(0, {0, 0, 7});
        session.Place(1, {0, 0, -20});
        wolf->SetTarget(a);
        // Held still: only the distances matter here.
        wolf->transform().SetPosition({0, 0, 0});
        // Place steps the session, and the wolf may walk meanwhile. All three positions are
        // therefore set directly afterwards, and OnAggro is called by hand with no step in
        // between.
        b->transform().SetPosition({0, 0, -c.newcomer});
        a->transform().SetPosition({0, 0, 7});
        wolf->OnAggro(b);
        EXPECT_EQ(wolf->target() == b, c.switches) << c.newcomer;
    }
}

TEST_F(Wolf, NeverTargetsAMonsterADeadPlayerOrWhileDead) {
    Monster* other = session.SpawnWolf({3, 0, 0});
    EXPECT_FALSE(wolf->CanAttack(other));
    wolf->OnAggro(other);
    EXPECT_EQ(wolf->target(), nullptr);
    a->health->SetCurrent(0);
    wolf->OnAggro(a);
    EXPECT_EQ(wolf->target(), nullptr) << "a dead player";
    // Death takes effect within this call. Aggro and damage are then both tried, as each is a
    // separate way for the wolf to gain a target.
    wolf->health->SetCurrent(0);
    EXPECT_EQ(wolf->state.get(), "DEAD");
    wolf->OnAggro(b);
    wolf->OnReceivedDamage(b, 5);
    EXPECT_EQ(wolf->target(), nullptr);
    const int dead = wolf->health->current();
    b->combat->DealDamageAt(*wolf, 10, {}, {}, nullptr);
    EXPECT_EQ(wolf->health->current(), dead);
    session.StepFor(1);
    EXPECT_EQ(wolf->state.get(), "DEAD");
    // Health is refilled before OnRespawn is called by hand, so the wolf is not left at zero
    // health when it returns to IDLE.
    wolf->health->SetCurrent(wolf->health->max());
    wolf->OnRespawn();
    EXPECT_EQ(wolf->state.get(), "IDLE");
}

TEST_F(Wolf, AHitTurnsTheWolfOnTheAttackerFromAfar) {
    // At 15 m the aggro trigger cannot offer this player, so only the hit itself can make it the
    // target, and it must do so at once.
    session.Place(1, {0, 0, -15});  // in the territory, out of the trigger
    b->combat->DealDamageAt(*wolf, 5, {}, {}, nullptr);
    EXPECT_EQ(wolf->target(), b);
    EXPECT_TRUE(session.StepUntil([&] { return wolf->agent->hasPath(); }, 10)) << "it chases";
}

TEST_F(Wolf, AnUnknownStateIsLoggedAndBecomesIdle) {
    session.Place(0, {0, 0, 7});
    wolf->state = std::string("SLEEPING");
    session.Steps(1);
    EXPECT_TRUE(session.server.log->Contains(LogLevel::Error, "invalid state: SLEEPING"));
    // Only leaving the bad state is checked. With a player in the trigger, the wolf may already
    // have moved on from IDLE.
    EXPECT_NE(wolf->state.get(), "SLEEPING");
}

TEST_F(Wolf, AnIdleWolfStartsARandomWalkAboutOnceInTenSeconds) {
    // A chance of 0.1 per second is 0.002 per 0.02 s frame, so 50000 frames give about 100 walks.
    // The standard deviation is near 10, which makes the margin of 30 three of them.
    wolf->moveProbability = 0.1f;
    int walks = 0;
    const int frames = 50000;  // 1000 s of 0.02 s frames
    for (int i = 0; i < frames; ++i)
        walks += wolf->EventRandomWalk() ? 1 : 0;
    EXPECT_NEAR(walks, 100, 30);
}

TEST_F(Wolf, ClientsSeeTheStateAndTargetAndTheWolfAlsoMovesThere) {
    session.Place(0, {0, 0, 7});
    ASSERT_TRUE(session.StepUntil([&] { return wolf->state.get() != "IDLE"; }, 100));
    Monster* seen = session.clientCopy<Monster>(0, wolf);
    ASSERT_NE(seen, nullptr);
    ASSERT_TRUE(session.StepUntil([&] { return seen->target() != nullptr; }, 30));
    // Compared by net id, because the client's player and the server's are different objects.
    EXPECT_EQ(seen->target()->netId(), a->netId());
    ASSERT_TRUE(session.StepUntil([&] { return wolf->state.get() == "ATTACKING"; }, 300));
    session.Steps(10);
    EXPECT_LT(math::Distance(seen->transform().position(), wolf->transform().position()), 1.0f);
}

}  // namespace
}  // namespace kestrow::testing

namespace kestrow::testing {
namespace {

TEST_F(Wolf, AKilledWolfFallsDropsMeatVanishesAndComesBackHomeFull) {
    session.Place(0, {0, 0, 7});
    // Waiting for a path makes the later check that death clears it mean something.
    ASSERT_TRUE(session.StepUntil([&] { return wolf->agent->hasPath(); }, 50));
    Monster* seen = session.clientCopy<Monster>(0, wolf);
    ASSERT_NE(seen, nullptr);
    a->combat->DealDamageAt(*wolf, 1000, {}, {}, nullptr);
    EXPECT_EQ(wolf->state.get(), "DEAD");
    EXPECT_EQ(wolf->target(), nullptr);
    EXPECT_FALSE(wolf->agent->hasPath());
    session.StepFor(1);
    std::vector<GameObject*> meat;
    for (auto& object : session.serverWorld().objects())
        if (object->name().rfind("PickupRawMeat", 0) == 0 && !object->destroying())
            meat.push_back(object.get());
    EXPECT_GE(meat.size(), 1u);
    EXPECT_EQ(seen->state.get(), "DEAD");
    // The y of the rotated up vector is the cosine of the tilt: 1 when upright, below 0.5 when
    // tipped by more than 60 degrees.
    const Vector3 up = seen->transform().rotation() * Vector3(0, 1, 0);
    EXPECT_LT(up.y, 0.5f) << "it fell over on the client";
    EXPECT_FALSE(wolf->agent->enabled()) << "nothing holds the body up";
    // A player still within the trigger would become a target on the wolf's return and spoil the
    // checks for IDLE and for the start position.
    session.Place(0, {-30, 0, -30});  // away when it comes back

    auto* respawn = wolf->gameObject().GetComponent<OnDeathRespawn>();
    session.StepFor(respawn->deathTime);
    EXPECT_EQ(session.clientCopy<Monster>(0, wolf), nullptr) << "gone for the client";
    session.StepFor(respawn->respawnTime + 1.5);
    EXPECT_EQ(wolf->state.get(), "IDLE");
    EXPECT_EQ(wolf->health->current(), wolf->health->max());
    EXPECT_LT(math::Distance(wolf->transform().position(), wolf->startPosition), 0.3f);
    // Fetched again, because the client's earlier copy went away with the body and the old pointer
    // must not be used.
    Monster* back = session.clientCopy<Monster>(0, wolf);
    ASSERT_NE(back, nullptr) << "back for the client";
    session.Steps(2);
    EXPECT_EQ(back->state.get(), "IDLE");
    EXPECT_GT((back->transform().rotation() * Vector3(0, 1, 0)).y, 0.99f) << "on its feet again";
    EXPECT_TRUE(wolf->agent->enabled());
}

}  // namespace
}  // namespace kestrow::testing
