#pragma once
// The server's online backups: on request (the console's `backup`) and on a schedule
// of the world clock, a worker thread copies the live database (DatabaseBackup) into
// "backups" under the data folder and keeps the newest few. The frame only starts a
// copy and, in a later frame, applies its outcome: the log line, the counts and the
// time of the last good copy that `status` and the metrics show. One copy at a time;
// a request while one runs is refused with a line saying so.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "persistence/DatabaseBackup.h"
#include "platform/engine/TimerQueue.h"
#include "platform/engine/WorldService.h"

namespace kestrow {

class World;
class WorkerPool;

class BackupKeeper : public WorldService {
  public:
    struct Settings {
        double interval = 0;  // seconds between scheduled copies; 0: only on request
        int keep = 7;         // good copies kept, at least 1
    };
    struct Status {
        uint64_t succeeded = 0;
        uint64_t failed = 0;
        bool running = false;
        std::optional<std::chrono::system_clock::time_point> lastGood;
        std::filesystem::path lastGoodFile;
        std::string lastError;  // of the last copy, empty when it was good
    };

    BackupKeeper(World& world, Settings settings);
    ~BackupKeeper() override;

    // The world's keeper, added on first use with default settings.
    static BackupKeeper& Of(World& world);

    // Starts a copy now; false (with the reason in `why`) when one is running or there
    // is no connected database.
    bool Request(std::string* why = nullptr);
    // The schedule anew; 0 stops it.
    void SetSettings(Settings settings);
    const Settings& settings() const { return settings_; }
    const Status& status() const { return status_; }
    std::filesystem::path folder() const;
    // Seconds since the last good copy; none before the first.
    std::optional<double> lastGoodAge() const;
    // One line for `status`: "backups: 3 good, 0 failed, last good 12 s ago (...)".
    std::string Summary() const;

    // Applies a finished copy (the first phase of a frame).
    void EarlyUpdate() override;
    // Waits for a running copy, so it is never cut off half written.
    void Shutdown() override;

  private:
    void Apply(const DatabaseBackup::Result& result);

    World& world_;
    Settings settings_;
    Status status_;
    std::unique_ptr<WorkerPool> worker_;
    std::future<DatabaseBackup::Result> running_;
    TimerId schedule_ = 0;
};

}  // namespace kestrow
