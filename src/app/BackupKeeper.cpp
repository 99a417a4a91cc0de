/*
 * Copies the database on a one-thread worker while the counts and log lines stay with the world's
 * own calls. Request starts the copy and running_ carries its result back; EarlyUpdate collects it
 * once ready, or Shutdown waits for it. Both pass it to Apply, which clears status_.running and so
 * lets the next request through.
 */
#include "app/BackupKeeper.h"

#include <algorithm>
#include <cmath>

#include "persistence/Database.h"
#include "platform/engine/WorkerPool.h"
#include "platform/engine/World.h"

namespace kestrow {

BackupKeeper::BackupKeeper(World& world, Settings settings)
    : world_(world), worker_(std::make_unique<WorkerPool>(1)) {
    SetSettings(settings);
}

BackupKeeper::~BackupKeeper() {
    if (running_.valid()) running_.wait();
}

BackupKeeper& BackupKeeper::Of(World& world) {
    if (BackupKeeper* keeper = world.service<BackupKeeper>()) return *keeper;
    // Default settings have interval 0, so a keeper added here copies only on request until
    // SetSettings gives it a schedule.
    return world.AddService<BackupKeeper>(world, Settings{});
}

void BackupKeeper::SetSettings(Settings settings) {
    settings.keep = std::max(settings.keep, 1);
    settings_ = settings;
    // The old timer must go before a new one is added, or both would request copies. Resetting the
    // id to 0 leaves nothing stale behind when the new interval is 0.
    world_.timers().Cancel(schedule_);
    schedule_ = 0;
    if (settings_.interval > 0)
        schedule_ = world_.Every(settings_.interval, settings_.interval, [this] {
            std::string why;
            if (!Request(&why)) world_.log().Warning("scheduled backup skipped: " + why);
        });
}

std::filesystem::path BackupKeeper::folder() const {
    return world_.dataFolder() / "backups";
}

bool BackupKeeper::Request(std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // A finished copy still counts as running until Apply has seen it, so running_ is not
    // overwritten before its result is read.
    if (status_.running) return refuse("a backup is already running");
    Database* database = Database::singleton(world_);
    if (!database || !database->connected()) return refuse("the database is not connected");
    if (database->onServer())
        return refuse("the data is on a PostgreSQL server: back it up there (pg_dump)");
    status_.running = true;
    world_.log().Info("backup started");
    // The captures are values taken now: the worker does not touch the keeper, and a later
    // SetSettings affects only the next copy.
    running_ = worker_->Run([source = database->path(), target = folder(), keep = settings_.keep,
                             stamp = DatabaseBackup::Stamp()] {
        return DatabaseBackup::Take(source, target, stamp, keep);
    });
    return true;
}

void BackupKeeper::EarlyUpdate() {
    // get() blocks on an unfinished copy, so without the ready check the frame would stall here.
    if (!status_.running || !WorkerPool::Ready(running_)) return;
    Apply(running_.get());
}

void BackupKeeper::Apply(const DatabaseBackup::Result& result) {
    status_.running = false;
    // A failure leaves lastGood and lastGoodFile alone, so the age keeps counting from the last
    // copy that worked.
    if (!result.ok) {
        ++status_.failed;
        status_.lastError = result.error;
        world_.log().Error("backup failed: " + result.error);
        return;
    }
    ++status_.succeeded;
    status_.lastError.clear();
    status_.lastGood = std::chrono::system_clock::now();
    status_.lastGoodFile = result.file;
    const long ms = std::lround(result.seconds * 1000);
    world_.log().Info("backup written: " + result.file.string() + " (" + std::to_string(ms) +
                      " ms, " + std::to_string(result.removed.size()) + " older removed)");
}

void BackupKeeper::Shutdown() {
    world_.timers().Cancel(schedule_);
    schedule_ = 0;
    if (status_.running && running_.valid()) Apply(running_.get());
}

std::optional<double> BackupKeeper::lastGoodAge() const {
    if (!status_.lastGood) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::system_clock::now() - *status_.lastGood)
        .count();
}

std::string BackupKeeper::Summary() const {
    std::string line = "backups: " + std::to_string(status_.succeeded) + " good, " +
                       std::to_string(status_.failed) + " failed";
    if (const auto age = lastGoodAge())
        line += ", last good " + std::to_string(std::lround(*age)) + " s ago (" +
                status_.lastGoodFile.filename().string() + ")";
    else
        line += ", none good yet";
    if (!status_.lastError.empty()) line += "; last attempt failed: " + status_.lastError;
    if (status_.running) line += "; one is running";
    return line;
}

}  // namespace kestrow
