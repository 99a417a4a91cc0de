/*
 * Start parses the address, launches civetweb and registers one handler per path, passing this
 * object as the handlers' user data. Requests then arrive on civetweb's threads, where each
 * handler reads the board or the probe and answers through Reply. Stop ends those threads, and the
 * destructor calls it so that no handler outlives the object. The board, the probe and the log are
 * held by reference and must outlive the server.
 */
#include "platform/metrics/MetricsHttpServer.h"

#include <civetweb.h>

#include <charconv>
#include <mutex>

#include "platform/engine/Logger.h"
#include "platform/metrics/HealthProbe.h"
#include "platform/metrics/MetricBoard.h"

namespace kestrow {

namespace {

// Any status but 200 and 404 gets the text of 503, so a handler that sends a new status needs a
// case here.
const char* StatusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        default:
            return "Service Unavailable";
    }
}

// The library is initialized once per process, however many servers are started.
void InitCivetwebOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mg_init_library(0); });
}

}  // namespace

MetricsHttpServer::MetricsHttpServer(const MetricBoard& board, const HealthProbe& probe,
                                     Logger& log)
    : board_(board), probe_(probe), log_(log) {}

MetricsHttpServer::~MetricsHttpServer() {
    Stop();
}

bool MetricsHttpServer::ParseAddress(const std::string& address, std::string& host,
                                     uint16_t& port) {
    // Splitting at the last colon leaves those of an IPv6 address in the host: "[::1]:9100" gives
    // "::1" and 9100.
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return false;
    host = address.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Brackets still present here were unpaired or misplaced, and "[]" has become empty.
    if (host.empty() || host.find_first_of("[]/ ") != std::string::npos) return false;
    const std::string digits = address.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be a number that fits: "80x" stops early and "70000" is too large. The
    // port is written only on success, while the host may already have changed on failure.
    if (error != std::errc() || end != digits.data() + digits.size() || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool MetricsHttpServer::Start(const std::string& address) {
    // A running server is stopped before the new address is checked, so a failed Start leaves none
    // running.
    Stop();
    std::string host;
    uint16_t port = 0;
    if (!ParseAddress(address, host, port)) {
        log_.Error("metrics: the address " + address + " is not ADDR:PORT");
        return false;
    }
    InitCivetwebOnce();
    // civetweb wants an IPv6 address in brackets and the "+" of "both families" not at all.
    const std::string listen = (host.find(':') != std::string::npos ? "[" + host + "]" : host) +
                               ":" + std::to_string(port);
    // Name and value pairs ended by a null; the timeout is 5 seconds.
    const char* options[] = {"listening_ports",    listen.c_str(), "num_threads", "2",
                             "request_timeout_ms", "5000",         nullptr};
    mg_callbacks callbacks{};
    callbacks.log_message = [](const mg_connection*, const char*) { return 1; };  // quiet
    context_ = mg_start(&callbacks, this, options);
    if (!context_) {
        log_.Error("metrics: cannot listen on " + address);
        return false;
    }
    mg_server_port ports[2]{};
    // With port 0 the system chooses, so the real port is asked for; the requested one is kept if
    // civetweb reports none.
    port_ =
        mg_get_server_ports(context_, 2, ports) > 0 ? static_cast<uint16_t>(ports[0].port) : port;
    // The $ ends the match, so "/metrics/x" is not served. Handlers need the context, so they are
    // added just after listening has begun.
    mg_set_request_handler(context_, "/metrics$", &ServeMetrics, this);
    mg_set_request_handler(context_, "/healthz$", &ServeHealth, this);
    mg_set_request_handler(context_, "/readyz$", &ServeReady, this);
    log_.Info("metrics on http://" + listen.substr(0, listen.rfind(':')) + ":" +
              std::to_string(port_) + "/metrics");
    return true;
}

void MetricsHttpServer::Stop() {
    // mg_stop waits for civetweb's threads to finish. Clearing the pointer makes a second Stop do
    // nothing; port() keeps its last value.
    if (context_) mg_stop(context_);
    context_ = nullptr;
}

void MetricsHttpServer::Reply(mg_connection* connection, int status, const std::string& contentType,
                              const std::string& body) {
    mg_printf(connection,
              "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\n\r\n",
              status, StatusText(status), contentType.c_str(), body.size());
    // The body goes out as raw bytes, since a percent sign in it would be read as a format by
    // mg_printf.
    mg_write(connection, body.data(), body.size());
}

int MetricsHttpServer::ServeMetrics(mg_connection* connection, void* self) {
    const auto& server = *static_cast<MetricsHttpServer*>(self);
    Reply(connection, 200, "text/plain; version=0.0.4; charset=utf-8", server.board_.Text());
    // A nonzero return tells civetweb that the request was handled and with which status; 0 would
    // pass it on as unhandled.
    return 200;
}

int MetricsHttpServer::ServeHealth(mg_connection* connection, void* self) {
    const HealthProbe& probe = static_cast<MetricsHttpServer*>(self)->probe_;
    if (probe.live()) {
        Reply(connection, 200, "text/plain", "ok\n");
        return 200;
    }
    // The age tells a loop that never started from one that stalled, as in "last ran 7.200000 s
    // ago".
    const double since = probe.sinceTick();
    Reply(connection, 503, "text/plain",
          since < 0 ? "the frame loop has not run yet\n"
                    : "the frame loop last ran " + std::to_string(since) + " s ago\n");
    return 503;
}

int MetricsHttpServer::ServeReady(mg_connection* connection, void* self) {
    // Read once, so that the status line, the body and the returned status agree even if SetReady
    // runs meanwhile.
    const bool ready = static_cast<MetricsHttpServer*>(self)->probe_.ready();
    Reply(connection, ready ? 200 : 503, "text/plain", ready ? "ready\n" : "not ready\n");
    return ready ? 200 : 503;
}

}  // namespace kestrow
