// The database's hold on its file: the retries of saves that could not be written, and
// the file's identity. A file deleted while the server runs lives on in the open
// connections; the server then writes a fresh copy of it, every row, to the same path
// (moving aside whatever was put there instead) and goes on saving into the copy.
#include <system_error>

#include "persistence/Database.h"
#include "persistence/DateTime.h"
#include "persistence/RecordStore.h"
#include "platform/engine/World.h"

namespace kestrow {

namespace {

std::filesystem::path NextTo(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

}  // namespace

DatabaseWriter::Health Database::writeHealth() const {
    return writer_ ? writer_->health() : DatabaseWriter::Health{};
}

bool Database::acceptsLogins() const {
    return connected() && !writeHealth().cannotWrite && !(writer_ && writer_->full()) &&
           FileCheck().empty();
}

void Database::RememberFile() {
    file_ = FileIdentity::Of(path());
}

// On the writer thread. The identity is set before the writer starts and changed only
// while it is parked.
std::string Database::FileCheck() const {
    if (!file_) return {};
    return FileIdentity::Change(path(), *file_);
}

void Database::Update() {
    if (!writer_ || !writer_->running()) return;
    LookAtFile();
    const DatabaseWriter::Health health = writer_->health();
    if (!health.cannotWrite) {
        seenAttempts_ = 0;
        retryAt_ = -1;
        return;
    }
    if (health.attempts != seenAttempts_) {
        seenAttempts_ = health.attempts;
        // A lost file is written anew at once; other faults wait, longer each time.
        const bool atOnce = health.fileProblem && health.attempts == 1;
        retryAt_ = world().time() + (atOnce ? 0 : DatabaseWriter::RetryDelay(health.attempts));
    }
    if (retryAt_ < 0 || world().time() < retryAt_) return;
    retryAt_ = -1;  // until the writer reports the outcome of this try
    // A copy that could not be made shows as the next failed check, logged by the writer.
    if (health.fileProblem) RestoreFile();
    writer_->Retry();
}

// A file lost while nothing is saved is found within a second: an idle writer is handed
// an empty write, whose check before it parks the writer and starts the fresh copy.
void Database::LookAtFile() {
    if (world().time() < nextFileLook_) return;
    nextFileLook_ = world().time() + 1;
    if (writer_->pending() > 0 || FileCheck().empty()) return;
    Queue(
        {}, [](RowWrites&) { return true; }, "", false, "file check");
}

bool Database::RestoreFile() {
    const std::filesystem::path file = path();
    bool restored = false;
    const bool parked = writer_->WhileParked([&] {
        const std::filesystem::path copy = NextTo(file, ".restoring");
        restored = WriteFreshCopy(copy) && ReopenOn(file);
    });
    return parked && restored;
}

// Into a file beside the lost one first, so a failure leaves the open connections (and
// with them every row) as they were.
bool Database::WriteFreshCopy(const std::filesystem::path& copy) {
    std::error_code ignored;
    std::filesystem::create_directories(copy.parent_path(), ignored);
    std::filesystem::remove(copy, ignored);
    if (store_->CopyTo(copy)) return true;
    world().log().Error("Database: could not write a fresh copy of " + path().string() + ": " +
                        store_->lastError());
    std::filesystem::remove(copy, ignored);
    return false;
}

bool Database::ReopenOn(const std::filesystem::path& file) {
    const std::filesystem::path copy = NextTo(file, ".restoring");
    std::error_code error;
    if (FileIdentity::Of(file)) {
        // Somebody's file: kept under another name rather than written over.
        const std::filesystem::path aside =
            NextTo(file, ".replaced-" + std::to_string(DateTime::UtcNow().ticks));
        std::filesystem::rename(file, aside, error);
        if (error) {
            world().log().Error("Database: could not move " + file.string() +
                                " aside: " + error.message());
            return false;
        }
        world().log().Warning("Database: the file found at " + file.string() + " is kept as " +
                              aside.string());
    }
    std::filesystem::rename(copy, file, error);
    if (error) {
        world().log().Error("Database: could not put the fresh copy at " + file.string() + ": " +
                            error.message());
        return false;
    }
    // The old connections' WAL and shared memory belong to the lost file; a connection to
    // the copy must never read them.
    reader_->Close();
    store_->Close();
    std::filesystem::remove(NextTo(file, "-wal"), error);
    std::filesystem::remove(NextTo(file, "-shm"), error);
    file_ = FileIdentity::Of(file);
    if (!store_->Open(file, busyTimeoutMs) || !reader_->Open(file, busyTimeoutMs)) return false;
    world().log().Warning("Database: wrote a fresh copy of every row to " + file.string() +
                          "; saving goes on in it");
    return true;
}

}  // namespace kestrow
