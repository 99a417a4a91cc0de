// A dedicated server with its metrics served over loopback while bots play: what a
// Prometheus scrape reads, and the health probe turning 503 while the frame loop is
// held (the probe's clock is the test's; nothing waits in real time).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "app/Bot.h"
#include "app/DedicatedServer.h"
#include "app/ServerMetrics.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/World.h"
#include "platform/metrics/HttpGet.h"
#include "platform/metrics/PrometheusText.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "support/Stepping.h"

namespace kestrow::testing {
namespace {

// Serves a dedicated server's metrics over loopback and reads them back by HTTP, with bots as the
// players. SetUp adds the metrics service with the test's clock before the server starts, so the
// probes see the time that `now` holds. Frame steps the server, reports a frame time, moves the
// clock and steps the bots; Scrape then fetches and parses what the frames have left. Tests that
// need exact counts rely on frames being reported through Frame or FrameDone alone.
struct MetricsServer : ::testing::Test {
    TempFolder serverData, botData;
    World server{WorldOptions{.name = "server", .dataFolder = serverData.path()}};
    std::atomic<double> now{1000};
    ServerMetrics* metrics = nullptr;
    std::vector<std::unique_ptr<Bot>> bots;
    int frames = 0;

    void SetUp() override {
        // The frame budget is 1/60 s, about 0.0167 s; the over-budget counts in the tests follow
        // from it.
        metrics =
            &server.AddService<ServerMetrics>(server, 1.0 / 60, [this] { return now.load(); });
        LaunchOptions options;
        options.port = 0;
        // Port 0 takes a free port, so requests go to metrics->port().
        options.metricsAddress = "127.0.0.1:0";
        ASSERT_TRUE(DedicatedServer(options).Start(server));
        ASSERT_NE(metrics->port(), 0);
    }

    void AddBots(int count) {
        BotOptions botOptions;
        botOptions.port = NetworkManagerKestrow::Of(server)->server().port();
        botOptions.dataFolder = botData.path();
        for (int i = 1; i <= count; ++i) {
            bots.push_back(std::make_unique<Bot>(i, botOptions));
            ASSERT_TRUE(bots.back()->Start());
        }
    }

    // One frame of the server's loop as DedicatedServer::Run has it, then the bots'.
    void Frame() {
        server.Step(kFrame);
        // Reports 0.02 / 4 = 0.005 s, well under the budget, so frames stepped here do not count
        // as slow.
        metrics->FrameDone(kFrame / 4);
        ++frames;
        now = now + kFrame;
        for (auto& bot : bots)
            bot->Step(kFrame);
    }

    PromText Scrape() {
        const HttpReply reply = HttpGet(metrics->port(), "/metrics");
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(reply.status, 200);
        PromText text = ParsePrometheusText(reply.body);
        EXPECT_EQ(text.error, "") << reply.body;
        return text;
    }
};

TEST_F(MetricsServer, ScrapeCountsThePlayersTheirConnectionsTrafficAndLogins) {
    AddBots(3);
    // At most 1500 frames of 0.02 s, or 30 s of world time, for the three logins.
    for (int i = 0; i < 1500 && Player::onlinePlayers(server).size() < 3; ++i)
        Frame();
    ASSERT_EQ(Player::onlinePlayers(server).size(), 3u);
    for (int i = 0; i < 10; ++i)
        Frame();
    NetworkManagerKestrow::Of(server)->Save();
    Frame();
    const PromText text = Scrape();
    EXPECT_EQ(text.Value("kestrow_players_online"), 3);
    EXPECT_EQ(text.Value("kestrow_connections", {{"state", "world"}}), 3);
    EXPECT_EQ(text.Value("kestrow_connections", {{"state", "lobby"}}), 0);
    EXPECT_EQ(text.Value("kestrow_connections", {{"state", "handshake"}}), 0);
    EXPECT_EQ(text.Value("kestrow_logins_total", {{"result", "accepted"}}), 3);
    EXPECT_EQ(text.Value("kestrow_logins_total", {{"result", "refused"}}), 0);
    // Frame reports one duration and adds one to `frames`, so the histogram's count must equal it
    // exactly.
    EXPECT_EQ(text.Value("kestrow_frame_seconds_count"), frames);
    EXPECT_EQ(text.Value("kestrow_frames_over_budget_total"), 0);
    for (const char* name :
         {"kestrow_network_received_bytes_total", "kestrow_network_sent_bytes_total",
          "kestrow_network_received_messages_total", "kestrow_network_sent_messages_total"})
        EXPECT_GT(text.Value(name).value_or(0), 0) << name;
    // More than four bytes a message on average, which would fail if the byte counter counted
    // messages.
    EXPECT_GT(*text.Value("kestrow_network_sent_bytes_total"),
              *text.Value("kestrow_network_sent_messages_total") * 4);
    // Checks that the value is present, whatever it is: a 0 passes too.
    for (const char* name : {"kestrow_database_writer_queue", "kestrow_bans",
                             "kestrow_database_cannot_write", "kestrow_backup_age_seconds"})
        EXPECT_TRUE(text.Value(name)) << name;
    EXPECT_EQ(text.families.at("kestrow_save_seconds").type, "histogram");
}

TEST_F(MetricsServer, SavesAndTheHooksOfOtherPartsShowInTheScrape) {
    size_t bans = 4;
    // Both hooks return something other than 0 or false, so the 4 and the 1 in the scrape can be
    // told from an unset default.
    metrics->bans = [&] { return bans; };
    metrics->cannotWrite = [] { return true; };
    AddBots(1);
    for (int i = 0; i < 1500 && Player::onlinePlayers(server).empty(); ++i)
        Frame();
    NetworkManagerKestrow::Of(server)->Save();
    for (int i = 0; i < 60; ++i)  // over a second of world time: the slow samples too
        Frame();
    const PromText text = Scrape();
    // A lower bound, leaving room for saves other than the one asked for above.
    EXPECT_GE(text.Value("kestrow_saves_total").value_or(0), 1);
    EXPECT_EQ(text.Value("kestrow_save_failures_total"), 0);
    EXPECT_GE(text.Value("kestrow_save_seconds_count").value_or(0), 1);
    EXPECT_EQ(text.Value("kestrow_bans"), 4);
    EXPECT_EQ(text.Value("kestrow_database_cannot_write"), 1);
}

TEST_F(MetricsServer, SlowFramesCountOverBudget) {
    // Against 0.0167 s, 0.001 is within the budget while 0.02 and 0.5 are over it, hence 2.
    for (double seconds : {0.001, 0.02, 0.5})
        metrics->FrameDone(seconds);
    const PromText text = Scrape();
    EXPECT_EQ(text.Value("kestrow_frames_over_budget_total"), 2);
    // Prometheus buckets include their upper bound, so the sample of exactly 0.001 falls into this
    // one, and the two longer ones do not.
    EXPECT_EQ(text.Value("kestrow_frame_seconds_bucket", {{"le", "0.001"}}), 1);
}

TEST_F(MetricsServer, HealthTurns503WhileTheFrameLoopIsHeldAndReadinessFollowsTheStart) {
    // Ready as soon as SetUp has started the server, before a frame has been stepped.
    EXPECT_EQ(HttpGet(metrics->port(), "/readyz").status, 200);
    Frame();
    EXPECT_EQ(HttpGet(metrics->port(), "/healthz").status, 200);
    now = now + 10;  // the loop stalls for ten seconds: no frame runs
    EXPECT_EQ(HttpGet(metrics->port(), "/healthz").status, 503);
    // A single frame is enough to bring the probe back to 200.
    Frame();
    EXPECT_EQ(HttpGet(metrics->port(), "/healthz").status, 200);
    // Copied first, so that nothing is asked of the metrics service after the shutdown.
    const uint16_t port = metrics->port();
    server.Shutdown();
    EXPECT_EQ(HttpGet(port, "/readyz").status, 0);  // no longer served
}

}  // namespace
}  // namespace kestrow::testing
