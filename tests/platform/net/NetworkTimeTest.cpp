#include <gtest/gtest.h>

#include <cmath>

#include "NetTestSession.h"
#include "platform/net/NetworkTime.h"

using namespace kestrow;
using namespace kestrow::testing;

TEST(NetworkTimeEstimate, TakesTheFirstPongAndSmoothsTheRest) {
    NetworkTime time;
    EXPECT_FALSE(time.synced());
    time.OnPong(10.0, 50.0, 10.2);  // 0.2 s round trip: server was at 50.1 when we got it
    EXPECT_TRUE(time.synced());
    EXPECT_NEAR(time.rtt(), 0.2, 1e-9);
    EXPECT_NEAR(time.ServerTime(10.2), 50.1, 1e-9);
    time.OnPong(11.0, 51.0, 12.0);  // one slow pong moves the estimate by a fraction only
    EXPECT_NEAR(time.rtt(), 0.2 + (1.0 - 0.2) * 2.0 / 11.0, 1e-9);
    EXPECT_LT(time.rtt(), 0.4);
    time.OnPong(20.0, 60.0, 19.0);  // from the future: not ours
    EXPECT_LT(time.rtt(), 0.4);
}

TEST(NetworkTimeEstimate, AClientFollowsTheServersClock) {
    NetTestSession session(1);
    session.serverWorld().Advance(5.0);  // the server has been up for a while
    session.clients[0]->pingInterval = 0.5f;
    ASSERT_TRUE(session.StartAll());
    ASSERT_TRUE(session.StepUntil([&] { return session.clients[0]->time().synced(); }));
    session.StepFor(3.0);
    const double serverNow = NetworkTime::Now(session.serverWorld());
    EXPECT_DOUBLE_EQ(serverNow, session.serverWorld().time());
    const double estimate = NetworkTime::Now(session.clientWorld(0));
    EXPECT_NEAR(estimate, serverNow, 0.1);
    EXPECT_GT(std::abs(session.clientWorld(0).time() - serverNow), 4.0);
    EXPECT_GE(session.clients[0]->time().rtt(), 0.0);
    EXPECT_LT(session.clients[0]->time().rtt(), 0.2) << "two frames of our stepping at most";
}
