// Dying and coming back on a host, on a clock stepped in quarter seconds so
// that the moments of death and respawn fall on exact network times.
#include <gtest/gtest.h>

#include "MovementWorlds.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/net/NetworkStartPosition.h"
#include "player/PlayerRespawning.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

// A quarter is a power of two, so adding it up keeps the clock exact and times such as 100.0 and
// 110.0 can be compared with EXPECT_EQ. A step of 0.1 would drift by rounding.
constexpr float kQuarter = 0.25f;
const Vector3 kStart{12, 0, -7};

struct Respawning : ::testing::Test {
    MovementPeer host = MakeMovementPeer("host", [](World& w) {
        AddFloor(w);
        GameObject* start = w.CreateObject("Start");
        start->transform().SetPosition(kStart);
        start->AddComponent<NetworkStartPosition>();
    });
    PlayerMovement* movement = nullptr;
    PlayerRespawning* respawning = nullptr;
    Health* health = nullptr;
    int respawns = 0;

    void SetUp() override {
        ASSERT_TRUE(host.manager->StartHost());
        // Stops half a second short of 100, because the two steps after the player is moved bring
        // the clock from 99.5 to exactly 100.0.
        while (host.world->time() < 99.5)
            host.world->Step(kQuarter);
        movement = host.localPlayer();
        ASSERT_NE(movement, nullptr);
        respawning = movement->GetComponent<PlayerRespawning>();
        health = movement->health;
        respawning->onRespawn.AddListener([this] { ++respawns; });
        // Well away from the start point, about 18.6 metres, so that standing within 0.05 of
        // kStart later can only mean the respawn moved the player.
        movement->transform().SetPosition({-3, 0, 4});
        host.world->Step(kQuarter);
        host.world->Step(kQuarter);
        ASSERT_EQ(host.world->time(), 100.0);
        // The death belongs to the setup: each test in this fixture begins with a player who died
        // at 100.0 and has not been stepped since. The listener is already attached, so no respawn
        // can go uncounted.
        health->SetCurrent(0);
    }
    double now() const { return host.world->time(); }
};

}  // namespace

TEST_F(Respawning, ADeathAt100RespawnsInTheFirstFrameAtOrAfter110) {
    ASSERT_EQ(respawning->respawnTimeEnd.get(), 110.0);
    // The last pass starts at 109.5 and checks at 109.75, one step before the deadline. The single
    // step after the loop then lands on 110.0.
    while (now() < 109.75) {
        host.world->Step(kQuarter);
        ASSERT_EQ(respawns, 0) << now();
        ASSERT_EQ(movement->state, MoveState::DEAD);
    }
    host.world->Step(kQuarter);
    EXPECT_EQ(now(), 110.0);
    EXPECT_EQ(respawns, 1);
    EXPECT_EQ(health->current(), health->max());
    EXPECT_LT(math::Distance(movement->transform().position(), kStart), 0.05f);
    EXPECT_TRUE(host.log->Contains(LogLevel::Info, movement->gameObject().name() + " respawned"));
    host.world->Step(kQuarter);
    EXPECT_EQ(respawns, 1) << "alive again, so once";
    EXPECT_EQ(movement->state, MoveState::IDLE) << "the owner left DEAD on its next step";
}

TEST_F(Respawning, APlayerHealedBeforeTheRespawnIsDueStaysWhereItIs) {
    while (now() < 105)
        host.world->Step(kQuarter);
    // Neither zero nor full, so a respawn that still went ahead would show up as refilled health
    // as well as in the counter.
    health->SetCurrent(30);
    const Vector3 where = movement->transform().position();
    while (now() < 115)
        host.world->Step(kQuarter);
    EXPECT_EQ(respawns, 0);
    EXPECT_EQ(health->current(), 30);
    EXPECT_LT(math::Distance(movement->transform().position(), where), 0.05f);
}

TEST_F(Respawning, EveryVitalIsFullAfterARespawnAndTheRouteHasMovedOn) {
    auto* hydration = movement->GetComponent<Hydration>();
    auto* nutrition = movement->GetComponent<Nutrition>();
    hydration->SetCurrent(3);
    nutrition->SetCurrent(0);
    movement->endurance->SetCurrent(1);
    const uint8_t route = movement->route;
    // The limit of 120 ends the loop if no respawn comes, so the checks below fail instead of the
    // test hanging.
    while (respawns == 0 && now() < 120)
        host.world->Step(kQuarter);
    for (Energy* energy : movement->gameObject().GetComponents<Energy>())
        EXPECT_EQ(energy->current(), energy->max()) << energy->typeInfo()->name;
    // The sum is computed as int, so the cast is needed for the wrap: from 255 the next route is
    // 0, not 256.
    EXPECT_EQ(movement->route, static_cast<uint8_t>(route + 1));
}

namespace {

// The start point faces east (yaw 90), towards the level's fire.
void FloorAndEastwardStart(World& w) {
    AddFloor(w);
    GameObject* start = w.CreateObject("Start");
    start->transform().SetPositionAndRotation({3, 0, 5}, math::Euler(0, 90, 0));
    start->AddComponent<NetworkStartPosition>();
}

float Yaw(const PlayerMovement& movement) {
    return math::EulerAngles(movement.transform().rotation()).y;
}

}  // namespace

// A pure client of a dedicated server, over loopback: the owner steers its own
// heading, so it must be turned too, not only its copies.
TEST(RespawnHeading, SpawningAndRespawningFaceTheWayTheStartPointFacesOnEveryCopy) {
    MovementSession session{2, FloorAndEastwardStart};
    ASSERT_TRUE(session.Start());
    PlayerMovement* own = session.own(0);
    PlayerMovement* server = session.onServer(0);
    EXPECT_NEAR(Yaw(*own), 90, 0.5f) << "spawned facing it";
    // Turned away and killed; the respawn is due a step later.
    server->GetComponent<PlayerRespawning>()->respawnTime = 0.02f;
    own->transform().SetRotation(math::Euler(0, 200, 0));
    session.Steps(10);
    // The turn to 200 is 110 degrees away from 90. Reported as -160 it would be 250 away, so
    // either form passes the limit of 45.
    ASSERT_GT(std::abs(Yaw(*server) - 90), 45) << "the server saw the turn";
    server->health->SetCurrent(0);
    // Equal routes alone would also hold before the respawn, when neither side has moved on.
    // Requiring a route above zero makes the wait end after it.
    ASSERT_TRUE(
        session.StepUntil([&] { return own->route == server->route && server->route > 0; }));
    session.Steps(10);
    EXPECT_NEAR(Yaw(*own), 90, 0.5f);
    EXPECT_NEAR(Yaw(*server), 90, 2) << "the moves after it carry the new heading";
    EXPECT_NEAR(Yaw(*session.seenBy(1, 0)), 90, 2);
    EXPECT_LT(math::Distance(own->transform().position(), {3, 0, 5}), 0.1f);
}
