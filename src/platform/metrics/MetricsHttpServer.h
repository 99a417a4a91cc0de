#pragma once
// The HTTP side of the metrics: a small civetweb server on its own threads that
// answers
//   /metrics  the board in Prometheus's text format,
//   /healthz  200 while the probe's frame loop ticked lately, 503 otherwise,
//   /readyz   200 once the probe is ready, 503 before.
// It only reads what the board and the probe publish, never the world, so a scrape
// costs the frame nothing. Anything else is 404.
#include <cstdint>
#include <string>

struct mg_connection;
struct mg_context;

namespace kestrow {

class HealthProbe;
class Logger;
class MetricBoard;

class MetricsHttpServer {
  public:
    MetricsHttpServer(const MetricBoard& board, const HealthProbe& probe, Logger& log);
    ~MetricsHttpServer();
    MetricsHttpServer(const MetricsHttpServer&) = delete;
    MetricsHttpServer& operator=(const MetricsHttpServer&) = delete;

    // `address` is ADDR:PORT (port 0 picks a free one); false, logged, when the address
    // is malformed or cannot be listened on.
    bool Start(const std::string& address);
    void Stop();
    bool running() const { return context_ != nullptr; }
    uint16_t port() const { return port_; }

    // Splits ADDR:PORT ("[::1]:9100" for IPv6); false when it is not of that form.
    static bool ParseAddress(const std::string& address, std::string& host, uint16_t& port);

  private:
    static int ServeMetrics(mg_connection* connection, void* self);
    static int ServeHealth(mg_connection* connection, void* self);
    static int ServeReady(mg_connection* connection, void* self);
    static void Reply(mg_connection* connection, int status, const std::string& contentType,
                      const std::string& body);

    const MetricBoard& board_;
    const HealthProbe& probe_;
    Logger& log_;
    mg_context* context_ = nullptr;
    uint16_t port_ = 0;
};

}  // namespace kestrow
