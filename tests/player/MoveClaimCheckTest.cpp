// The server's envelope of believable claims, step by step: honest walks, runs,
// jumps, slopes, ladders and the braking of a state change pass; teleports, speed
// and flight are refused, each at the step where the envelope ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player/MoveClaimCheck.h"

using namespace kestrow;

namespace {

constexpr float kDt = 0.02f;
using Verdict = MoveClaimCheck::Verdict;

// One owner step: where it claims to be, in which state, with endurance or not.
struct Claim {
    Vector3 at;
    MoveState state = MoveState::WALKING;
    bool canRun = true;
};

// A path of steps at `speed` m/s along `direction` (normalised here), `steps` long,
// continuing from `from`.
std::vector<Claim> Line(Vector3 from, Vector3 direction, float speed, int steps,
                        MoveState state = MoveState::WALKING, bool canRun = true) {
    std::vector<Claim> claims;
    const Vector3 step = glm::normalize(direction) * speed * kDt;
    for (int i = 1; i <= steps; ++i)
        claims.push_back({from + step * static_cast<float>(i), state, canRun});
    return claims;
}

std::vector<Claim> Then(std::vector<Claim> a, const std::vector<Claim>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A jump of the shipped speeds from standing at `from`, moving at `forward` m/s.
std::vector<Claim> Jump(Vector3 from, float forward) {
    std::vector<Claim> claims;
    float vy = 7, y = from.y, z = from.z;
    do {
        vy -= 19.62f * kDt;
        y += vy * kDt;
        z += forward * kDt;
        claims.push_back({{from.x, std::max(y, from.y), z}, MoveState::AIRBORNE});
    } while (y > from.y);
    return claims;
}

// Speeds along z that brake from `from` m/s to `to` at `braking` m/s², then keep `to`.
std::vector<Claim> Braking(Vector3 start, float from, float to, float braking, int steps,
                           MoveState state, bool canRun) {
    std::vector<Claim> claims;
    float speed = from;
    Vector3 at = start;
    for (int i = 0; i < steps; ++i) {
        speed = std::max(to, speed - braking * kDt);
        at.z += speed * kDt;
        claims.push_back({at, state, canRun});
    }
    return claims;
}

// Flat ground at y = 0 and, where `slope` > 0, a ramp rising along z from z = 0.
MoveClaimCheck::SupportAt Ground(float slope = 0) {
    return [slope](const Vector3& p) -> std::optional<float> {
        const float ground = slope > 0 && p.z > 0 ? p.z * slope : 0;
        if (p.y - ground > 0.5f) return std::nullopt;
        return ground;
    };
}

// Ground, and a ladder that holds the player anywhere within x -1..1, z 0..1.
MoveClaimCheck::SupportAt GroundAndLadder() {
    return [](const Vector3& p) -> std::optional<float> {
        if (std::abs(p.x) < 1 && p.z > 0 && p.z < 1) return p.y;
        return Ground()(p);
    };
}

struct Case {
    const char* what;
    Vector3 start;
    std::vector<Claim> claims;
    MoveClaimCheck::SupportAt support;
    int refusedAt;  // index of the first refused claim, -1: none
    Verdict verdict = Verdict::Accepted;
};

}  // namespace

TEST(MoveClaimCheck, HonestMovesPassAndTeleportsSpeedAndFlightAreRefusedWhereTheyLeaveTheEnvelope) {
    const Vector3 o{0, 0, 0};
    const std::vector<Case> cases = {
        {"a walk", o, Line(o, {1, 0, 1}, 5, 200), Ground(), -1},
        {"a run", o, Line(o, {0, 0, 1}, 8, 200, MoveState::RUNNING), Ground(), -1},
        {"a run whose endurance ran out, braking at the walk's acceleration", o,
         Then(Line(o, {0, 0, 1}, 8, 50, MoveState::RUNNING),
              Braking({0, 0, 8 * 50 * kDt}, 8, 5, 15, 200, MoveState::WALKING, false)),
         Ground(), -1},
        {"a run straight into a crawl, braking at the crawl's acceleration", o,
         Braking(o, 8, 1, 5, 200, MoveState::CRAWLING, true), Ground(), -1},
        {"a running jump", o, Then(Line(o, {0, 0, 1}, 8, 10), Jump({0, 0, 8 * 10 * kDt}, 8)),
         Ground(), -1},
        {"a slide down steep ground",
         {0, 10, 0},
         Line({0, 10, 0}, {0, -1, 1}, 10, 50),
         Ground(),
         -1},
        {"up a ramp of 30 degrees for 10 m", o, Line(o, {0, 0.577f, 1}, 8, 150), Ground(0.577f),
         -1},
        {"up a ladder 8 m",
         {0, 0, 0.5f},
         Line({0, 0, 0.5f}, {0, 1, 0}, 3, 130, MoveState::CLIMBING),
         GroundAndLadder(),
         -1},
        {"a teleport of 16 m", o, {{{16, 0, 0}}}, Ground(), 0, Verdict::TooFast},
        {"100 m/s", o, Line(o, {1, 0, 0}, 100, 20, MoveState::RUNNING), Ground(), 0,
         Verdict::TooFast},
        {"12 m/s: the excess adds up to a metre after 13 steps", o,
         Line(o, {1, 0, 0}, 12, 100, MoveState::RUNNING), Ground(), 12, Verdict::TooFast},
        // The allowance brakes from 8 m/s at 5 m/s²: the excess reaches 1 m after 0.63 s.
        {"running without endurance", o, Line(o, {1, 0, 0}, 8, 200, MoveState::RUNNING, false),
         Ground(), 31, Verdict::TooFast},
        {"crouching at running speed", o, Line(o, {1, 0, 0}, 8, 200, MoveState::CROUCHING),
         Ground(), 31, Verdict::TooFast},
        // 2.24 m/s upwards passes the reach of a jump, a step and the slack (2.05 m) at 0.92 s.
        {"8 m up and 16 m across at walking speed, nothing under it", o,
         Line(o, {16, 8, 0}, 5, 200), Ground(), 45, Verdict::TooHigh},
        {"straight up at climbing speed away from the ladder",
         {5, 0, 5},
         Line({5, 0, 5}, {0, 1, 0}, 3, 200, MoveState::CLIMBING),
         GroundAndLadder(),
         34,
         Verdict::TooHigh},
        {"off a 10 m tower, then up again without it",
         {0, 10, 0},
         Then(Line({0, 10, 0}, {0, -1, 0}, 10, 50, MoveState::AIRBORNE),
              Line({0, 0, 0}, {0, 1, 0}, 3, 100, MoveState::CLIMBING)),
         Ground(),
         84,
         Verdict::TooHigh},
    };
    const MoveEnvelope envelope;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveClaimCheck check;
        check.Reset(c.start, envelope);
        int refusedAt = -1;
        Verdict verdict = Verdict::Accepted;
        for (size_t i = 0; i < c.claims.size() && refusedAt < 0; ++i) {
            const Claim& claim = c.claims[i];
            verdict = check.Check(claim.at, claim.state, claim.canRun, kDt, envelope, c.support);
            if (verdict != Verdict::Accepted) refusedAt = static_cast<int>(i);
        }
        EXPECT_EQ(verdict, c.verdict);
        // The exact step matters less than that it is near the envelope's end.
        if (c.refusedAt <= 0) {
            EXPECT_EQ(refusedAt, c.refusedAt);
        } else {
            EXPECT_NEAR(refusedAt, c.refusedAt, 2);
        }
    }
}

// A refused claim changes nothing: the next honest one is judged from the last good one.
TEST(MoveClaimCheck, ARefusedClaimLeavesTheLastAcceptedOneAndItsAllowance) {
    const MoveEnvelope envelope;
    MoveClaimCheck check;
    check.Reset({0, 0, 0}, envelope);
    const auto ground = Ground();
    ASSERT_EQ(check.Check({0, 0, 0.1f}, MoveState::WALKING, true, kDt, envelope, ground),
              Verdict::Accepted);
    const float excess = check.excess();
    EXPECT_EQ(check.Check({0, 0, 30}, MoveState::WALKING, true, kDt, envelope, ground),
              Verdict::TooFast);
    EXPECT_EQ(check.Check({0, 9, 0.1f}, MoveState::WALKING, true, kDt, envelope, ground),
              Verdict::TooHigh);
    EXPECT_EQ(check.last(), Vector3(0, 0, 0.1f));
    EXPECT_EQ(check.excess(), excess);
    EXPECT_EQ(check.Check({0, 0, 0.2f}, MoveState::WALKING, true, kDt, envelope, ground),
              Verdict::Accepted);
    // A reset by the server starts the claims wherever it put the player.
    check.Reset({0, 30, 0}, envelope);
    EXPECT_EQ(check.Check({0, 30.5f, 0.1f}, MoveState::AIRBORNE, true, kDt, envelope, ground),
              Verdict::Accepted);
    EXPECT_NEAR(check.reach(),
                30 + envelope.jumpHeight + envelope.stepOffset + envelope.heightSlack, 1e-4f);
}
