// The metrics server over a real loopback socket: what a Prometheus scrape and an
// orchestrator's probes read, with the probe's clock moved by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/metrics/HealthProbe.h"
#include "platform/metrics/HttpGet.h"
#include "platform/metrics/MetricBoard.h"
#include "platform/metrics/MetricsHttpServer.h"
#include "platform/metrics/PrometheusText.h"

namespace kestrow::testing {
namespace {

// Members are built in this order and destroyed in reverse, so the log, board and probe the server
// is given exist before it and outlast it.
struct ServedBoard : ::testing::Test {
    // Atomic, because HttpGet blocks the test thread while it waits and the server has to answer
    // from another one, where the probe's clock may be read.
    std::atomic<double> now{100};
    Logger log{"metrics"};
    MetricBoard board;
    // The 5 is the longest gap between ticks that still counts as healthy: 4.9 passes below and
    // 5.5 does not.
    HealthProbe probe{[this] { return now.load(); }, 5};
    MetricsHttpServer server{board, probe, log};

    // Port 0 lets the system pick a free port, so runs do not collide; the tests then ask
    // server.port() for the real one. A failed assert here skips the test body.
    void SetUp() override { ASSERT_TRUE(server.Start("127.0.0.1:0")); }
};

TEST_F(ServedBoard, ScrapeIsStrictPrometheusTextWithEverySeries) {
    board.Counter("jobs_total", "Jobs by outcome.", {{"result", "ok"}}).Add(3);
    // The second series of the family passes an empty help text, and Add without an argument
    // counts 1.
    board.Counter("jobs_total", "", {{"result", "failed"}}).Add();
    // Quotes and a backslash in the help must not break the page for the reader.
    board.Gauge("queue", "Waiting \"jobs\"\\ now.").Set(2.5);
    MetricHistogram& seconds = board.Histogram("job_seconds", "Job time.", {0.1, 1});
    // Buckets are cumulative: 0.05 and 0.1 fall under 0.1 (2), 0.5 joins them under 1 (3), and 3.0
    // is counted only by +Inf (4).
    for (double v : {0.05, 0.1, 0.5, 3.0})
        seconds.Observe(v);

    const HttpReply reply = HttpGet(server.port(), "/metrics");
    ASSERT_EQ(reply.status, 200);
    const PromText text = ParsePrometheusText(reply.body);
    // Fatal, because the values below mean little if reading stopped early; the body is printed to
    // show the offending line.
    ASSERT_EQ(text.error, "") << reply.body;
    EXPECT_EQ(text.families.at("jobs_total").type, "counter");
    // Value returns an optional, so a missing series fails the comparison instead of passing as
    // zero.
    EXPECT_EQ(text.Value("jobs_total", {{"result", "ok"}}), 3);
    EXPECT_EQ(text.Value("jobs_total", {{"result", "failed"}}), 1);
    EXPECT_EQ(text.Value("queue"), 2.5);
    // A value on a bound belongs to that bound's bucket.
    EXPECT_EQ(text.Value("job_seconds_bucket", {{"le", "0.1"}}), 2);
    EXPECT_EQ(text.Value("job_seconds_bucket", {{"le", "1"}}), 3);
    EXPECT_EQ(text.Value("job_seconds_bucket", {{"le", "+Inf"}}), 4);
    EXPECT_EQ(text.Value("job_seconds_count"), 4);
    // The sum 0.05 + 0.1 + 0.5 + 3.0 is not exact in binary, hence the comparison with a small
    // tolerance.
    EXPECT_DOUBLE_EQ(*text.Value("job_seconds_sum"), 3.65);
}

TEST_F(ServedBoard, SameNameAndLabelsShareOneSeries) {
    board.Counter("hits_total", "Hits.").Add(2);
    // The second call has to reach the first one's counter, giving 2 + 5 = 7. Two separate series
    // would also be refused by the reader as a repeat.
    board.Counter("hits_total", "Hits.").Add(5);
    const PromText text = ParsePrometheusText(HttpGet(server.port(), "/metrics").body);
    ASSERT_EQ(text.error, "");
    EXPECT_EQ(text.Value("hits_total"), 7);
}

TEST_F(ServedBoard, HealthzFollowsTheFrameLoopsTicks) {
    EXPECT_EQ(HttpGet(server.port(), "/healthz").status, 503);  // never ticked
    probe.Tick();
    EXPECT_EQ(HttpGet(server.port(), "/healthz").status, 200);
    // The last tick was at 100, so 4.9 has passed, just inside the limit of 5.
    now = 104.9;
    EXPECT_EQ(HttpGet(server.port(), "/healthz").status, 200);
    now = 105.5;  // the loop is held past the limit
    const HttpReply held = HttpGet(server.port(), "/healthz");
    EXPECT_EQ(held.status, 503);
    // The body has to tell how long the loop has been held: 105.5 - 100 = 5.5.
    EXPECT_NE(held.body.find("5.5"), std::string::npos) << held.body;
    // A new tick at 105.5 restarts the count, so a failed probe recovers.
    probe.Tick();
    EXPECT_EQ(HttpGet(server.port(), "/healthz").status, 200);
}

TEST_F(ServedBoard, ReadyzWaitsForReadinessAndOtherPathsAreNotFound) {
    EXPECT_EQ(HttpGet(server.port(), "/readyz").status, 503);
    // Readiness does not depend on ticks: this test never calls Tick, yet /readyz turns to 200.
    probe.SetReady(true);
    EXPECT_EQ(HttpGet(server.port(), "/readyz").status, 200);
    // Paths must match in full, so a longer name or an extra segment after a known path gets 404.
    // HttpGet sends the path as written, dots included.
    for (const char* path : {"/", "/metricsx", "/healthz/x", "/../etc/passwd"})
        EXPECT_EQ(HttpGet(server.port(), path).status, 404) << path;
}

TEST(MetricsAddress, OnlyAddrColonPortIsTaken) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // The brackets around an IPv6 host are dropped from the result. 65536 is one more than a
    // uint16_t holds and must be refused, not wrapped to 0; 91a0 must not be read as 91.
    for (const Case& c : std::vector<Case>{{"127.0.0.1:9100", true, "127.0.0.1", 9100},
                                           {"0.0.0.0:0", true, "0.0.0.0", 0},
                                           {"[::1]:9100", true, "::1", 9100},
                                           {"localhost:80", true, "localhost", 80},
                                           {"9100", false, "", 0},
                                           {":9100", false, "", 0},
                                           {"127.0.0.1:", false, "", 0},
                                           {"127.0.0.1:65536", false, "", 0},
                                           {"127.0.0.1:91a0", false, "", 0},
                                           {"a b:1", false, "", 0}}) {
        std::string host;
        uint16_t port = 0;
        EXPECT_EQ(MetricsHttpServer::ParseAddress(c.text, host, port), c.ok) << c.text;
        // For refused texts only the return value is checked, so the host and port in those rows
        // are fillers.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

TEST(MetricsServer, AnAddressInUseIsRefusedWithALine) {
    Logger log{"metrics"};
    MetricBoard board;
    HealthProbe probe;
    MetricsHttpServer first{board, probe, log}, second{board, probe, log};
    ASSERT_TRUE(first.Start("127.0.0.1:0"));
    // The first server is still listening on the port it was given, so this bind must fail.
    EXPECT_FALSE(second.Start("127.0.0.1:" + std::to_string(first.port())));
    EXPECT_FALSE(second.Start("no-port"));
}

// The reader the server tests trust must refuse what a real scraper refuses.
TEST(PrometheusTextReader, RefusesMalformedExpositions) {
    // A well-formed text must pass first; otherwise a reader that refused everything would satisfy
    // the loop below.
    const char* good = "# TYPE a counter\na 1\n";
    ASSERT_EQ(ParsePrometheusText(good).error, "");
    // Of the two histograms without a note, the first has counts falling from 2 to 1, and the
    // second has a +Inf bucket of 2 against a _count of 3.
    for (const char* bad : {
             "a 1\n",                                            // no TYPE
             "# TYPE a counter\na -1\n",                         // negative counter
             "# TYPE a gauge\na{x=\"1\"} 1\na{x=\"1\"} 2\n",     // one series twice
             "# TYPE a gauge\na{x=1} 1\n",                       // unquoted label
             "# TYPE a gauge\na one\n",                          // not a number
             "# TYPE a gauge\n# TYPE b gauge\na 1\nb 1\na 2\n",  // a family apart
             "# TYPE h histogram\nh_bucket{le=\"1\"} 2\nh_bucket{le=\"+Inf\"} 1\nh_count 1\n",
             "# TYPE h histogram\nh_bucket{le=\"+Inf\"} 2\nh_count 3\nh_sum 1\n",
             "# TYPE a gauge\na 1",  // no final newline
         })
        EXPECT_NE(ParsePrometheusText(bad).error, "") << bad;
}

}  // namespace
}  // namespace kestrow::testing
