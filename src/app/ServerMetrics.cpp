/*
 * Turns running totals and current states of the server into metric cells that an HTTP server
 * reads. FrameDone drives it: it records the frame's time, lets Publish sample the network, logins
 * and database, and ticks the health probe; Publish in turn calls PublishSlowly about once a
 * second for backups, bans and the writer's state. Totals kept elsewhere pass through Advance,
 * which remembers in seen_ how far each was already counted. Serve can start the HTTP side at a
 * different time than the sampling, since the cells exist from construction.
 */
#include "app/ServerMetrics.h"

#include <algorithm>
#include <chrono>

#include "app/BackupKeeper.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"
#include "platform/metrics/MetricsHttpServer.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"

namespace kestrow {

namespace {

const std::vector<double> kFrameBounds = {0.001, 0.002, 0.004, 0.008, 0.0125, 0.0167, 0.025,
                                          0.033, 0.05,  0.1,   0.25,  0.5,    1};

double UnixSeconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

}  // namespace

// The metric references are bound to cells of board_, so board_ must stay declared before them.
// Series that share a name differ by label; the first one carries the help text and its siblings
// pass an empty one.
ServerMetrics::ServerMetrics(World& world, double frameBudget, HealthProbe::Clock clock)
    : world_(world),
      frameBudget_(frameBudget),
      probe_(std::move(clock)),
      frameSeconds_(board_.Histogram("kestrow_frame_seconds", "Wall time of one server frame.",
                                     kFrameBounds)),
      framesOverBudget_(board_.Counter("kestrow_frames_over_budget_total",
                                       "Frames that took longer than the frame rate allows.")),
      playersOnline_(board_.Gauge("kestrow_players_online", "Players in the world.")),
      handshake_(board_.Gauge("kestrow_connections", "Client connections by state.",
                              {{"state", "handshake"}})),
      lobby_(board_.Gauge("kestrow_connections", "", {{"state", "lobby"}})),
      inWorld_(board_.Gauge("kestrow_connections", "", {{"state", "world"}})),
      bytesIn_(board_.Counter("kestrow_network_received_bytes_total",
                              "Bytes received from clients, with framing.")),
      bytesOut_(board_.Counter("kestrow_network_sent_bytes_total",
                               "Bytes queued for clients, with framing.")),
      messagesIn_(board_.Counter("kestrow_network_received_messages_total",
                                 "Messages received from clients.")),
      messagesOut_(
          board_.Counter("kestrow_network_sent_messages_total", "Messages queued for clients.")),
      loginsAccepted_(
          board_.Counter("kestrow_logins_total", "Logins by outcome.", {{"result", "accepted"}})),
      loginsRefused_(board_.Counter("kestrow_logins_total", "", {{"result", "refused"}})),
      loginsThrottled_(board_.Counter("kestrow_logins_total", "", {{"result", "throttled"}})),
      saves_(board_.Counter("kestrow_saves_total", "Queued saves written.")),
      saveFailures_(board_.Counter("kestrow_save_failures_total", "Queued saves that failed.")),
      writerQueue_(board_.Gauge("kestrow_database_writer_queue",
                                "Writes handed to the database writer and not yet done.")),
      cannotWrite_(board_.Gauge("kestrow_database_cannot_write",
                                "1 while the database writer cannot write.")),
      backupsGood_(
          board_.Counter("kestrow_backups_total", "Backups by outcome.", {{"result", "ok"}})),
      backupsFailed_(board_.Counter("kestrow_backups_total", "", {{"result", "failed"}})),
      backupAge_(board_.Gauge("kestrow_backup_age_seconds",
                              "Seconds since the last good backup; -1 before the first.")),
      backupLastGood_(board_.Gauge("kestrow_backup_last_success_timestamp_seconds",
                                   "Unix time of the last good backup; 0 before the first.")),
      bans_(board_.Gauge("kestrow_bans", "Bans in force, of accounts and addresses.")) {
    // Zero would read as a backup made just now.
    backupAge_.Set(-1);
}

// Serving stops before the board and the probe handed to the HTTP server are destroyed.
ServerMetrics::~ServerMetrics() {
    if (http_) http_->Stop();
}

ServerMetrics* ServerMetrics::Of(World& world) {
    return world.service<ServerMetrics>();
}

// The HTTP server is made on the first call and kept, so a call after a failed start tries again
// with the same one.
bool ServerMetrics::Serve(const std::string& address) {
    if (!http_) http_ = std::make_unique<MetricsHttpServer>(board_, probe_, world_.log());
    return http_->Start(address);
}

uint16_t ServerMetrics::port() const {
    return http_ ? http_->port() : 0;
}

// Readiness is withdrawn first, so a request answered while the server is stopping no longer finds
// it ready.
void ServerMetrics::Shutdown() {
    probe_.SetReady(false);
    if (http_) http_->Stop();
}

void ServerMetrics::FrameDone(double seconds) {
    frameSeconds_.Observe(seconds);
    // A frame that takes exactly the budget is not counted as over it.
    if (seconds > frameBudget_) framesOverBudget_.Add();
    Publish();
    probe_.Tick();
}

// Adds only what is new: with 100 seen, a total of 120 adds 20. A total that falls to 30 adds
// nothing and leaves the mark at 120, which keeps the unsigned difference from wrapping.
void ServerMetrics::Advance(MetricCounter& counter, uint64_t total, uint64_t& seen) {
    if (total > seen) counter.Add(total - seen);
    seen = std::max(seen, total);
}

void ServerMetrics::Publish() {
    const size_t players = Player::onlinePlayers(world_).size();
    playersOnline_.Set(static_cast<double>(players));
    // Without a network manager the connection, traffic and login cells keep their last values.
    if (NetworkManagerKestrow* manager = NetworkManagerKestrow::Of(world_)) {
        const NetworkServer& server = manager->server();
        const size_t all = server.connections().size();
        const size_t lobby = manager->lobby.size();
        // The three states are made to fit the number of connections: 10 connections with 3 in the
        // lobby and 6 players give 6 in the world and 1 in handshake. The inner minimums keep the
        // unsigned subtractions from wrapping when the counts disagree: 10 connections with 12 in
        // the lobby give 0 for both.
        const size_t inWorld = std::min(players, all - std::min(all, lobby));
        handshake_.Set(static_cast<double>(all - std::min(all, lobby + inWorld)));
        lobby_.Set(static_cast<double>(lobby));
        inWorld_.Set(static_cast<double>(inWorld));
        const auto& traffic = server.traffic();
        Advance(bytesIn_, traffic.bytesIn, seen_.bytesIn);
        Advance(bytesOut_, traffic.bytesOut, seen_.bytesOut);
        Advance(messagesIn_, traffic.messagesIn, seen_.messagesIn);
        Advance(messagesOut_, traffic.messagesOut, seen_.messagesOut);
        // Login counts exist only on this authenticator; with another one, or none, the cast gives
        // null and the login counters stay still.
        if (auto* login = dynamic_cast<NetworkAuthenticatorKestrow*>(manager->authenticator)) {
            const auto& counts = login->loginCounts();
            Advance(loginsAccepted_, counts.accepted, seen_.accepted);
            Advance(loginsRefused_, counts.refused, seen_.refused);
            Advance(loginsThrottled_, counts.throttled, seen_.throttled);
        }
    }
    if (Database* database = Database::singleton(world_)) {
        // Done once, when a database is first seen, because the histogram must be attached to the
        // board a single time. The shared pointer kept here holds the statistics alive while the
        // board exposes them.
        if (!saveStats_) {
            saveStats_ = database->saveStats();
            board_.Attach("kestrow_save_seconds", "Time the writer took for one queued save.",
                          saveStats_->seconds());
        }
        Advance(saves_, saveStats_->saved(), seen_.saves);
        Advance(saveFailures_, saveStats_->failed(), seen_.saveFailures);
        writerQueue_.Set(static_cast<double>(database->writerQueueSample()));
    }
    // The mark starts at 0, so the first frame already takes a slow sample.
    if (world_.time() >= nextSlowSample_) PublishSlowly();
}

// What changes seldom or costs a look elsewhere: once a second of world time.
void ServerMetrics::PublishSlowly() {
    // Counted from now and not from the previous mark, so a long frame is followed by one sample
    // and not by several to catch up.
    nextSlowSample_ = world_.time() + 1;
    if (const BackupKeeper* keeper = world_.service<BackupKeeper>()) {
        const BackupKeeper::Status& status = keeper->status();
        Advance(backupsGood_, status.succeeded, seen_.backupsGood);
        Advance(backupsFailed_, status.failed, seen_.backupsFailed);
        // Until a backup succeeds the age keeps the -1 from the constructor.
        if (status.lastGood) {
            backupLastGood_.Set(UnixSeconds(*status.lastGood));
            backupAge_.Set(keeper->lastGoodAge().value_or(-1));
        }
    }
    // An empty std::function throws when called, so both hooks are tested first.
    bans_.Set(bans ? static_cast<double>(bans()) : 0);
    cannotWrite_.Set(cannotWrite && cannotWrite() ? 1 : 0);
}

}  // namespace kestrow
