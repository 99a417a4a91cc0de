// Claimed positions against a dedicated server over real loopback sockets: a client
// that sets its own player's position (a teleport, a speed hack, flight) is reset to
// where the server has it and, when it keeps at it, closed; honest players on frames
// of uneven length, running, jumping, walking up a ramp and climbing a ladder, are
// never corrected; a dead player's claims move nobody.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MovementWorlds.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "vitals/Health.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

using K = KeyCode;

// A level with a ramp rising along +z from z = 3 and a 5 m ladder beside it at x = -4.
void RampAndLadder(World& w) {
    AddFloor(w);
    AddBox(w, "Ramp", {0, 1.36f, 7}, {4, 0.2f, 8}, "", {-20, 0, 0});
    AddBox(w, "Ladder", {-4, 2.5f, 1.5f}, {1, 5, 0.6f}, "Ladder");
}

struct Claims : ::testing::Test {
    MovementSession session{2, RampAndLadder};
    void SetUp() override { ASSERT_TRUE(session.Start()); }
    PlayerMovement* own() { return session.own(0); }
    PlayerMovement* server() { return session.onServer(0); }
    // The cheat: instead of its own physics, every frame the client claims to have
    // moved by `step(frame)` from where it is, in `state`. A reset puts it back, and
    // it goes on from there.
    void Cheat(int frames, MoveState state, const std::function<Vector3(int)>& step) {
        PlayerMovement* mine = own();
        mine->SetEnabled(false);
        for (int i = 0; i < frames; ++i) {
            const Vector3 to = mine->transform().position() + step(i);
            mine->transform().SetPosition(to);
            mine->CmdFixedMove(Move{mine->route, state, to, 0});
            session.Step();
        }
        mine->SetEnabled(true);
    }
    size_t LogLines(const std::string& fragment) {
        size_t n = 0;
        for (const std::string& text : session.server.log->Texts(LogLevel::Warning))
            n += text.find(fragment) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(Claims, TeleportSpeedAndFlightClaimsAreResetToWhereTheServerHasThePlayer) {
    struct Case {
        const char* what;
        int frames;
        MoveState state;
        Vector3 perFrame;
        float farthest;  // from the start, on the server, at any frame
        float highest;
    };
    const float runStep = 8 * kStep;
    const std::vector<Case> cases = {
        {"a teleport of 16 m", 1, MoveState::WALKING, {16, 0, 0}, 1, 0.2f},
        {"100 m/s across", 20, MoveState::RUNNING, {2, 0, 0}, 1.5f, 0.2f},
        {"12 m/s across for 2 s",
         100,
         MoveState::RUNNING,
         {0.24f, 0, 0},
         100 * runStep + 1.5f,
         0.2f},
        {"8 m up and 16 m across at 100 m/s",
         9,
         MoveState::AIRBORNE,
         {1.79f, 0.89f, 0},
         2.5f,
         2.2f},
        {"8 m up at climbing speed, away from the ladder",
         140,
         MoveState::CLIMBING,
         {0, 0.06f, 0},
         1,
         2.2f},
    };
    server()->maxRefusedMoves = 0;  // here only the resets count
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.Steps(30);
        const Vector3 start = server()->transform().position();
        const int refused = server()->refusedMoves;
        const uint8_t route = server()->route;
        float farthest = 0, highest = 0;
        Cheat(c.frames, c.state, [&](int) {
            const Vector3 at = server()->transform().position();
            farthest = std::max(farthest, glm::length(Vector2(at.x - start.x, at.z - start.z)));
            highest = std::max(highest, at.y - start.y);
            return c.perFrame;
        });
        ASSERT_TRUE(session.StepUntil([&] { return own()->route == server()->route; }));
        session.Steps(10);
        EXPECT_GT(server()->refusedMoves, refused);
        EXPECT_NE(server()->route, route) << "reset";
        EXPECT_LT(farthest, c.farthest);
        EXPECT_LT(highest, c.highest);
        EXPECT_LT(math::Distance(own()->transform().position(), server()->transform().position()),
                  0.2f)
            << "the client is put back";
        EXPECT_LT(math::Distance(session.seenBy(1, 0)->transform().position(),
                                 server()->transform().position()),
                  0.2f)
            << "and so is every other copy";
        // Back to the start for the next case.
        server()->Warp(start);
        ASSERT_TRUE(session.StepUntil([&] { return own()->route == server()->route; }));
    }
    EXPECT_TRUE(session.clients[0].manager->client().isConnected());
}

TEST_F(Claims, ARepeatedOffenderIsClosedAndItsRefusalsWriteAFewLinesASecond) {
    server()->maxRefusedMoves = 10;
    NetworkConnectionToClient* connection = server()->connectionToClient();
    ASSERT_NE(connection, nullptr);
    const std::string peer = connection->ToString();
    session.server.log->Clear();
    // A teleport every frame: each is refused as soon as the reset reaches the client.
    PlayerMovement* mine = own();
    mine->SetEnabled(false);
    const bool closed = session.StepUntil(
        [&] {
            if (!session.clients[0].manager->client().isConnected()) return true;
            mine->CmdFixedMove(Move{mine->route, MoveState::WALKING,
                                    mine->transform().position() + Vector3(5, 0, 0), 0});
            return false;
        },
        400);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(session.server.log->ContainsFragment(
        LogLevel::Warning, "Closing " + peer + ": 10 moves refused within 10 s"));
    EXPECT_LE(LogLines("CmdFixedMove refused for"), 10u);
    EXPECT_GE(LogLines("CmdFixedMove refused for"), 1u);
}

TEST_F(Claims, ADeadPlayersClaimsMoveNoCopy) {
    Health* health = server()->health;
    const Vector3 start = server()->transform().position();
    health->SetCurrent(0);
    ASSERT_TRUE(session.StepUntil([&] { return own()->health->current() == 0; }));
    const uint8_t route = server()->route;
    Cheat(50, MoveState::WALKING, [](int) { return Vector3(0.1f, 0, 0); });
    EXPECT_EQ(server()->route, route) << "no reset either: the claims are dropped";
    EXPECT_LT(std::abs(server()->transform().position().x - start.x), 0.05f);
    EXPECT_LT(std::abs(session.seenBy(1, 0)->transform().position().x - start.x), 0.05f);
}

namespace {

// Frames of uneven length on both sides, each averaging one physics step.
constexpr float kClientFrames[] = {0.02f,  0.04f, 0.005f, 0.03f, 0.005f,
                                   0.035f, 0.01f, 0.03f,  0.005f};
constexpr float kServerFrames[] = {0.02f, 0.03f, 0.01f, 0.025f, 0.015f};

struct HonestCase {
    const char* what;
    std::vector<K> held;
    int frames;
    std::function<bool(const PlayerMovement& server, const Vector3& start)> reached;
    int jumpEvery = 0;  // frames; 0: no jumping
};

}  // namespace

TEST_F(Claims, HonestPlayersOnUnevenFramesAreNeverCorrected) {
    const std::vector<HonestCase> cases = {
        {"a run with jumps",
         {K::LeftShift, K::W},
         250,
         [](const PlayerMovement& s, const Vector3& a) {
             return s.transform().position().z - a.z > 8;
         },
         35},
        {"up the ramp, jumping on the way",
         {K::W},
         300,
         [](const PlayerMovement& s, const Vector3&) { return s.transform().position().y > 2; },
         45},
        {"up the ladder and off its top",
         {K::W},
         400,
         [](const PlayerMovement& s, const Vector3&) { return s.transform().position().z > 2; }},
    };
    MovementPeer& owner = session.clients[0];
    for (const HonestCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 start = c.what == std::string("up the ladder and off its top")
                                  ? Vector3(-4, 0, -1)
                                  : Vector3(0, 0, -1);
        server()->Warp(start);
        ASSERT_TRUE(session.StepUntil([&] { return own()->route == server()->route; }));
        session.Steps(20);
        const int refused = server()->refusedMoves, rubbered = server()->rubbered;
        const uint8_t route = server()->route;
        bool reached = false, climbed = false;
        for (K key : c.held)
            owner.Hold(key);
        for (int i = 0; i < c.frames; ++i) {
            if (c.jumpEvery > 0 && i % c.jumpEvery == 0) owner.Hold(K::Space);
            if (c.jumpEvery > 0 && i % c.jumpEvery == 1) owner.Release(K::Space);
            session.server.world->Step(kServerFrames[i % std::size(kServerFrames)]);
            for (MovementPeer& client : session.clients)
                client.world->Step(kClientFrames[i % std::size(kClientFrames)]);
            reached = reached || c.reached(*server(), start);
            climbed = climbed || server()->state == MoveState::CLIMBING;
        }
        for (K key : c.held)
            owner.Release(key);
        owner.Release(K::Space);
        session.Steps(60);
        EXPECT_TRUE(reached);
        if (c.what == std::string("up the ladder and off its top")) EXPECT_TRUE(climbed);
        EXPECT_EQ(server()->refusedMoves, refused);
        EXPECT_EQ(server()->rubbered, rubbered);
        EXPECT_EQ(server()->route, route);
    }
}
