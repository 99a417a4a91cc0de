// How the moves travel and how the copies follow them: a dedicated server and
// clients over real loopback sockets, each with its own physics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MovementWorlds.h"
#include "vitals/Combat.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using K = KeyCode;

// Two clients are enough for every role here: client 0 owns the player that moves, and client 1
// watches a copy it does not own.
struct Replication : ::testing::Test {
    MovementSession session{2, AddFloor};
    void SetUp() override { ASSERT_TRUE(session.Start()); }
    MovementPeer& client(int i) { return session.clients[static_cast<size_t>(i)]; }
};

// A player nobody owns: its copies replay only what a test queues.
struct Replay : Replication {
    // The same networked player seen from two worlds. Each copy has its own pendingMoves, so a
    // test can feed one without the other replaying the same moves.
    PlayerMovement* onServer = nullptr;
    PlayerMovement* onClient = nullptr;
    void SetUp() override {
        Replication::SetUp();
        World& server = *session.server.world;
        GameObject* object = server.Instantiate("Mover", {5, 0, 0});
        ASSERT_TRUE(session.server.manager->server().Spawn(*object));
        onServer = object->GetComponent<PlayerMovement>();
        // The client's copy exists only once the spawn message has arrived, so the lookup is
        // repeated until it gives something other than null.
        ASSERT_TRUE(session.StepUntil([&] { return client(0).copyOf(onServer->netId()); }));
        onClient = client(0).copyOf(onServer->netId());
        // One replayed move onto the floor, so that both copies stand on it.
        for (PlayerMovement* copy : {onServer, onClient}) {
            const Vector3 at = copy->transform().position() - Vector3(0, 0.05f, 0);
            // The same move goes in twice because a buffer holding a single move replays nothing:
            // with two waiting, one is replayed and the other stays behind.
            for (int i = 0; i < 2; ++i)
                copy->pendingMoves.Push({copy->route, MoveState::IDLE, at, 64});
        }
        session.Steps(5);
    }
    // `count` moves along +x, 0.1 m apart, starting 0.1 m ahead of the copy.
    static void Queue(PlayerMovement& copy, int count) {
        // Leftovers go first, such as the move SetUp leaves waiting, so that exactly `count` moves
        // are queued and the thresholds are hit precisely.
        copy.pendingMoves.Clear();
        // Moves carry absolute positions, not offsets. Spacing them 0.1 m from here makes the
        // distance travelled count the moves replayed: two replayed moves end 0.2 m ahead.
        const Vector3 from = copy.transform().position();
        for (int i = 1; i <= count; ++i)
            copy.pendingMoves.Push({copy.route, MoveState::WALKING,
                                    from + Vector3(0.1f * static_cast<float>(i), 0, 0), 64});
    }
};

}  // namespace

TEST_F(Replay, TheBufferReplaysNothingBelowTwoOnePerStepThenTwoAndTheServerResetsAtTen) {
    struct Case {
        bool server;
        int waiting;
        int replayed;  // -1: reset
    };
    // Both sides of each threshold: 1 waiting replays none, 2 and 4 replay one, 5 and 9 replay
    // two. Ten still replays two on a client, while the server gives up and resets. That case
    // comes last, so the route stays put through all the others.
    const std::vector<Case> cases = {
        {false, 1, 0},  {false, 2, 1}, {false, 4, 1}, {false, 5, 2}, {false, 9, 2},
        {false, 10, 2}, {true, 1, 0},  {true, 2, 1},  {true, 5, 2},  {true, 10, -1},
    };
    for (const Case& c : cases) {
        PlayerMovement& copy = c.server ? *onServer : *onClient;
        const uint8_t route = copy.route;
        const Vector3 before = copy.transform().position();
        Queue(copy, c.waiting);
        session.Step();
        const auto left = static_cast<int>(copy.pendingMoves.size());
        const float moved = copy.transform().position().x - before.x;
        if (c.replayed < 0) {
            EXPECT_EQ(left, 0) << c.waiting;
            // The cast keeps the sum in a byte. Without it a route of 255 would be compared with
            // 256 instead of 0.
            EXPECT_EQ(copy.route, static_cast<uint8_t>(route + 1)) << "reset";
            EXPECT_NEAR(moved, 0, 1e-4f) << "kept where the server has it";
        } else {
            EXPECT_EQ(left, c.waiting - c.replayed) << c.server << " " << c.waiting;
            EXPECT_NEAR(moved, 0.1f * static_cast<float>(c.replayed), 1e-3f) << c.waiting;
            EXPECT_EQ(copy.route, route);
        }
        // Five waiting moves leave three, and the settling steps below would go on replaying
        // those, so the buffer is emptied before them.
        copy.pendingMoves.Clear();
        session.Steps(3);
    }
    EXPECT_EQ(onClient->route, onServer->route) << "the reset reached the client";
}

TEST_F(Replay, VelocityIsInMetresPerSecondWhetherOneOrTwoMovesAreReplayed) {
    for (PlayerMovement* copy : {onServer, onClient}) {
        // Two waiting moves replay one, 0.1 m over 0.02 s; five replay two, 0.2 m over 0.04 s.
        // Both are 5 m/s. Dividing by a single step in the second case would give 10.
        for (int waiting : {2, 5}) {
            Queue(*copy, waiting);
            session.Step();
            // 0.1 m per owner step of 0.02 s, however many steps one replay takes.
            EXPECT_NEAR(copy->velocity.x, 5, 1e-2f) << copy->isServer() << " " << waiting;
            copy->pendingMoves.Clear();
            session.Steps(2);
        }
    }
    // Each copy took two moves in one step exactly once, in the round with five waiting; the round
    // with two does not count.
    EXPECT_EQ(onClient->combinedMoves, 1);
    EXPECT_EQ(onServer->combinedMoves, 1);
}

TEST_F(Replay, ALandingAt13MetresPerSecondCosts26HealthAnd12Point9Nothing) {
    struct Case {
        float fall;
        int damage;
    };
    Health* health = onServer->health;
    // From 13 m/s on the damage is twice the speed, rounded: 13.25 gives 26.5 and so 26, 13.75
    // gives 27.5 and so 28. Doubling 12.9 would give 25.8, but it lies below the threshold and
    // costs nothing.
    for (Case c : {Case{12.9f, 0}, Case{13, 26}, Case{13.25f, 26}, Case{13.75f, 28}}) {
        health->SetCurrent(100);
        // The landing is staged, not fallen: the copy already stands on the floor, and the last
        // state and fall speed are overwritten so that the next step sees it go from airborne to
        // grounded.
        ASSERT_TRUE(onServer->controller->isGrounded());
        onServer->lastFall = {0, -c.fall, 0};
        onServer->lastState = MoveState::AIRBORNE;
        session.Step();
        EXPECT_EQ(health->current(), 100 - c.damage) << c.fall;
        EXPECT_EQ(onServer->FallDamage({0, -c.fall, 0}), c.damage) << "halves go to even";
    }
}

TEST_F(Replication, AFallOntoTheFloorHurtsOnTheServerAsItsOwnReplayMeasuredIt) {
    PlayerMovement* own = session.own(0);
    PlayerMovement* server = session.onServer(0);
    // Put up there by the server: an owner that claimed the 12 m itself would be refused.
    server->Warp({0, 12, 0});
    // The owner turning airborne shows that the warp has reached it and that its own physics has
    // begun the fall.
    ASSERT_TRUE(session.StepUntil([&] { return own->state == MoveState::AIRBORNE; }));
    ASSERT_TRUE(session.StepUntil([&] { return server->health->current() < 100; }));
    // The expected loss comes from the speed the server's replay recorded, since the exact landing
    // speed depends on how the fall divides into steps.
    EXPECT_EQ(server->health->current(), 100 - server->FallDamage(server->lastFall));
    EXPECT_GT(-server->lastFall.y, 19);  // about sqrt(2 * 19.62 * 12) = 21.7 m/s
    EXPECT_TRUE(session.StepUntil([&] {
        return own->health->current() == server->health->current();
    })) << "the owner sees it";
}

namespace {

// A door that is shut on the server and open on the client: the client's
// claimed path goes through it.
struct WalledServer : ::testing::Test {
    // The first level is the server's, the second the clients'. The door fills z 3.0 to 3.4, so
    // the server's replay stops at its near face while the owner walks on.
    MovementSession walled{1,
                           [](World& w) {
                               AddFloor(w);
                               AddBox(w, "Door", {0, 1, 3.2f}, {6, 2, 0.4f});
                           },
                           AddFloor};
    void SetUp() override { ASSERT_TRUE(walled.Start()); }
};

}  // namespace

TEST_F(WalledServer, APathThroughAWallIsResetOnceTheReplayIsAMetreBehind) {
    PlayerMovement* own = walled.own(0);
    PlayerMovement* server = walled.onServer(0);
    walled.clients[0].Hold(K::W);
    float claimed = 0;  // where the owner was in the round before the reset
    ASSERT_TRUE(walled.StepUntil([&] {
        // Tested before `claimed` is updated, so that the value stays the one from the round
        // before the reset and not the position the owner is put back to.
        if (server->rubbered > 0) return true;
        claimed = own->transform().position().z;
        return false;
    }));
    walled.clients[0].Release(K::W);
    const Vector3 reset = server->transform().position();
    EXPECT_EQ(server->route, 1);
    EXPECT_LT(reset.z, 3.0f - 0.3f) << "held at the door";
    // `claimed` is up to a round old, and a walking step at 5 m/s covers 0.1 m, which the 0.15 m
    // allows for.
    EXPECT_GE(claimed - reset.z, server->rubberDistance - 0.15f);
    // Until the owner hears of the reset its moves carry route 0 and go nowhere.
    for (int i = 0; i < 50 && own->route == 0; ++i) {
        // The server drops moves of an outdated route on arrival. If they were queued, the replay
        // would head for the door again from positions claimed before the reset.
        EXPECT_EQ(server->pendingMoves.size(), 0u);
        walled.Step();
    }
    EXPECT_EQ(own->route, 1);
    // Put back, less the one step it walked on since in the same frame.
    EXPECT_LT(math::Distance(own->transform().position(), reset), 0.15f);
    // Walking on into the door resets it again, one route per reset; once it
    // stops, what drift is left is less than a reset takes.
    walled.Steps(100);
    // Both counters began at 0 and every reset raises each by one, so they agree however often the
    // door stopped the player.
    EXPECT_EQ(server->route, server->rubbered);
    EXPECT_EQ(own->route, server->route);
    EXPECT_LT(math::Distance(own->transform().position(), server->transform().position()),
              server->rubberDistance);
}

TEST_F(Replication, TheRouteWrapsFrom255To0AndMovesOfRoute0AreAcceptedAfterwards) {
    PlayerMovement* own = session.own(0);
    PlayerMovement* server = session.onServer(0);
    // Both sides are set together, because moves whose route differs from the server's would be
    // dropped before the wrap is even reached.
    server->route = 255;
    own->route = 255;
    session.Steps(3);
    // Warping to the place it already stands on advances the route without moving the player: 255
    // + 1 is 0 in a byte.
    server->Warp(server->transform().position());
    EXPECT_EQ(server->route, 0);
    ASSERT_TRUE(session.StepUntil([&] { return own->route == 0; }));
    client(0).Hold(K::W);
    session.Steps(40);
    client(0).Release(K::W);
    EXPECT_GT(server->transform().position().z, 2) << "follows the owner again";
    EXPECT_EQ(server->route, 0);
}

TEST_F(Replication, MovesThatAreNotFiniteOrNowhereAreDroppedAndTheOwnerIsPutBack) {
    PlayerMovement* own = session.own(0);
    PlayerMovement* server = session.onServer(0);
    PlayerMovement* seen = session.seenBy(1, 0);
    const float inf = std::numeric_limits<float>::infinity();
    // The last two are finite and would pass a test for NaN and infinity alone; they are refused
    // for lying too far out.
    const std::vector<Vector3> bad = {
        {std::nanf(""), 0, 0}, {0, inf, 0}, {0, 0, -inf}, {1e30f, 0, 0}, {0, -2e5f, 0}};
    for (const Vector3& p : bad) {
        const uint8_t route = server->route;
        own->CmdFixedMove(Move{own->route, MoveState::WALKING, p, 0});
        ASSERT_TRUE(session.StepUntil([&] { return server->route != route; }, 20))
            << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(server->route, static_cast<uint8_t>(route + 1));
        // The next claim has to carry the current route. Sent earlier, it would be dropped as
        // outdated and its position never judged.
        ASSERT_TRUE(session.StepUntil([&] { return own->route == server->route; }));
        EXPECT_LT(math::Distance(own->transform().position(), server->transform().position()),
                  0.01f);
        // One NaN or infinite component makes the length non-finite, and so does 1e30, whose
        // square overflows a float. The watching client must have received none of these.
        EXPECT_TRUE(std::isfinite(glm::length(seen->transform().position())));
    }
    client(0).Hold(K::W);
    session.Steps(40);
    client(0).Release(K::W);
    EXPECT_GT(server->transform().position().z, 2) << "plays on";
}

TEST_F(Replication, ARemoteClientSeesTheOwnersMovesAndTheCombatEffectOfAHardLanding) {
    PlayerMovement* seen = session.seenBy(1, 0);
    int shown = 0;
    seen->combat->onClientReceivedDamage.AddListener([&](int32_t amount) { shown = amount; });
    session.onServer(0)->Warp({0, 12, 0});
    // There is a single landing, so the amount shown on the watcher must equal all the health lost
    // on the server.
    ASSERT_TRUE(session.StepUntil([&] { return shown > 0; }));
    EXPECT_EQ(shown, 100 - session.onServer(0)->health->current());
    EXPECT_NEAR(seen->transform().position().y, 0, 0.05f);
}

namespace {

// A host that plays, and a remote client that watches.
struct HostAndRemote : ::testing::Test, Stepping {
    HostAndRemote() : Stepping(500) {}

    MovementPeer host = MakeMovementPeer("host", AddFloor);
    MovementPeer remote = MakeMovementPeer("remote", AddFloor);
    void SetUp() override {
        ASSERT_TRUE(host.manager->StartHost());
        // The port is read from the running host, so the host has to start before the remote
        // client can be pointed at it.
        remote.manager->port = host.manager->server().port();
        ASSERT_TRUE(remote.manager->StartClient());
        ASSERT_TRUE(StepUntil([&] {
            return host.localPlayer() && remote.localPlayer() &&
                   remote.manager->client().objects().spawned().size() == 2;
        }));
    }
    void Step() override {
        host.world->Step(frame());
        remote.world->Step(frame());
    }
};

}  // namespace

TEST_F(HostAndRemote, TheHostsOwnPlayerIsForwardedButNeverReplayedOrCorrected) {
    PlayerMovement* mine = host.localPlayer();
    PlayerMovement* seen = remote.copyOf(mine->netId());
    ASSERT_NE(seen, nullptr);
    mine->rubberDistance = 0;  // any replay at all would correct it now
    host.Hold(K::W);
    for (int i = 0; i < 60; ++i) {
        Step();
        EXPECT_EQ(mine->pendingMoves.size(), 0u);
    }
    host.Release(K::W);
    // The remote copy trails the host by the moves still under way, so it is given time to catch
    // up after the key is released.
    EXPECT_TRUE(StepUntil([&] {
        return math::Distance(seen->transform().position(), mine->transform().position()) < 0.01f;
    }));
    EXPECT_GT(mine->transform().position().z, 3);
    EXPECT_EQ(mine->route, 0);
    EXPECT_EQ(mine->rubbered, 0);
}

namespace {

// A table whose underside is 1.1 m up, z 2..4, in every world: room for a
// crawler, not for anyone standing.
void FloorAndTable(World& w) {
    AddFloor(w);
    AddBox(w, "Table", {0, 1.2f, 3}, {3, 0.2f, 2});
}

// The table stands in every world, so owner and server meet the same obstacle. A reset here would
// mean that a copy was replayed at the wrong height.
struct UnderTheTable : ::testing::Test {
    MovementSession session{2, FloorAndTable};
    void SetUp() override { ASSERT_TRUE(session.Start()); }
    // The key is down for exactly one step, so one tap changes the posture once.
    void Tap(MovementPeer& peer, KeyCode key) {
        peer.Hold(key);
        session.Step();
        peer.Release(key);
    }
};

}  // namespace

TEST_F(UnderTheTable, ACrawlerPassesUnderATableOnTheServerWithoutAResetAndEveryCopyCrawls) {
    MovementPeer& owner = session.clients[0];
    PlayerMovement* own = session.own(0);
    PlayerMovement* server = session.onServer(0);
    PlayerMovement* seen = session.seenBy(1, 0);
    const float crawlHeight = 0.25f * server->controller->defaultHeight();
    Tap(owner, K::V);
    // Walking starts only when the server crawls too, so that its replay does not reach the table
    // standing.
    ASSERT_TRUE(session.StepUntil([&] { return server->state == MoveState::CRAWLING; }));
    owner.Hold(K::W);
    bool copiesCrawledUnderIt = false;
    ASSERT_TRUE(session.StepUntil(
        [&] {
            const float z = server->transform().position().z;
            // Checked half a metre inside either edge of the table. The flag is overwritten every
            // round in that stretch, so it ends up telling of the last one.
            if (z > 2.5f && z < 3.5f)
                copiesCrawledUnderIt = server->controller->height == crawlHeight &&
                                       seen->controller->height == crawlHeight;
            return own->transform().position().z > 4.8f;
        },
        1500));
    owner.Release(K::W);
    // Lets the server replay the owner's last moves before its own position is checked.
    session.Steps(20);
    EXPECT_TRUE(copiesCrawledUnderIt);
    EXPECT_EQ(server->rubbered, 0);
    EXPECT_EQ(server->route, 0);
    EXPECT_GT(server->transform().position().z, 4.6f) << "out from under it on the server too";
    // Standing up again grows every copy back to full height.
    Tap(owner, K::V);
    ASSERT_TRUE(session.StepUntil([&] {
        return server->controller->height == server->controller->defaultHeight() &&
               seen->controller->height == seen->controller->defaultHeight();
    }));
    EXPECT_EQ(server->state, MoveState::IDLE);
}
