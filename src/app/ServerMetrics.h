#pragma once
// What a dedicated server publishes to its monitors (--metrics ADDR:PORT): the
// Prometheus metrics, /healthz and /readyz (see MetricsHttpServer). Once per frame,
// after the world stepped, the loop hands in the frame's duration (FrameDone); the
// server copies what it counts (players, connections, traffic, logins, saves, the
// writer's queue, backups) into the board's atomic cells and ticks the probe. Those
// are reads of plain counters the frame keeps anyway: no lock, no allocation, no
// walk over the players. The HTTP threads read only the cells.
//
// Hooks for other parts of the server: `bans` (a count the ban list keeps current)
// and `cannotWrite` (the database writer's state, when it tells that it cannot write)
// are sampled once a second when set, and read 0 otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/WorldService.h"
#include "platform/metrics/HealthProbe.h"
#include "platform/metrics/MetricBoard.h"

namespace kestrow {

class MetricsHttpServer;
class SaveStats;
class World;

class ServerMetrics : public WorldService {
  public:
    // `frameBudget`: seconds a frame may take at the server's frame rate.
    ServerMetrics(World& world, double frameBudget,
                  HealthProbe::Clock clock = HealthProbe::SteadySeconds);
    ~ServerMetrics() override;

    // The world's metrics, when the server publishes them.
    static ServerMetrics* Of(World& world);

    // Serves on ADDR:PORT; false (logged) when it cannot.
    bool Serve(const std::string& address);
    uint16_t port() const;
    // The world is loaded and the game port listens: /readyz answers 200.
    void SetReady(bool ready) { probe_.SetReady(ready); }

    // After each frame of the loop, with the frame's wall time.
    void FrameDone(double seconds);

    std::function<size_t()> bans;
    std::function<bool()> cannotWrite;

    MetricBoard& board() { return board_; }
    const HealthProbe& probe() const { return probe_; }
    void Shutdown() override;

  private:
    void Publish();
    void PublishSlowly();
    static void Advance(MetricCounter& counter, uint64_t total, uint64_t& seen);

    World& world_;
    double frameBudget_;
    MetricBoard board_;
    HealthProbe probe_;
    std::unique_ptr<MetricsHttpServer> http_;
    std::shared_ptr<const SaveStats> saveStats_;
    double nextSlowSample_ = 0;

    MetricHistogram& frameSeconds_;
    MetricCounter& framesOverBudget_;
    MetricGauge& playersOnline_;
    MetricGauge& handshake_;
    MetricGauge& lobby_;
    MetricGauge& inWorld_;
    MetricCounter& bytesIn_;
    MetricCounter& bytesOut_;
    MetricCounter& messagesIn_;
    MetricCounter& messagesOut_;
    MetricCounter& loginsAccepted_;
    MetricCounter& loginsRefused_;
    MetricCounter& loginsThrottled_;
    MetricCounter& saves_;
    MetricCounter& saveFailures_;
    MetricGauge& writerQueue_;
    MetricGauge& cannotWrite_;
    MetricCounter& backupsGood_;
    MetricCounter& backupsFailed_;
    MetricGauge& backupAge_;
    MetricGauge& backupLastGood_;
    MetricGauge& bans_;
    // What was last copied into the counters, which only take what was added since.
    struct Seen {
        uint64_t bytesIn = 0, bytesOut = 0, messagesIn = 0, messagesOut = 0;
        uint64_t accepted = 0, refused = 0, throttled = 0;
        uint64_t saves = 0, saveFailures = 0, backupsGood = 0, backupsFailed = 0;
    } seen_;
};

}  // namespace kestrow
