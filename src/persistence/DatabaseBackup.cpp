/*
 * Makes a checked copy of a live SQLite file and thins out the older ones. Take drives the rest:
 * it picks a sequence number from what Copies finds, lets Copy write the ".part" file, has
 * IntegrityProblem read it back, renames it and then calls Prune. Copy and IntegrityProblem report
 * trouble as text, empty for success, and Take passes that text on in its Result. No state is kept
 * between calls but the folder itself, so the order of the copies rests on their names.
 */
#include "persistence/DatabaseBackup.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <system_error>
#include <thread>

namespace kestrow {

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// The handle goes into a Db before the result is checked, because SQLite usually hands one out
// even when opening fails and it must still be closed. The message is copied while that handle is
// open.
Db Open(const std::filesystem::path& file, int flags, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    return db;
}

std::string Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return error;
}

// Stem "world", stamp S and sequence 3 give "world-S-03.sqlite". The zero padding keeps text order
// equal to number order up to 99, which the sort in Copies relies on.
std::string NameOf(const std::filesystem::path& source, const std::string& stamp, int sequence) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "-%02d", sequence);
    return source.stem().string() + "-" + stamp + suffix + ".sqlite";
}

}  // namespace

std::string DatabaseBackup::Stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

std::string DatabaseBackup::Copy(const std::filesystem::path& source,
                                 const std::filesystem::path& target, int busyTimeoutMs) {
    std::string error;
    // Read-write without create: a WAL reader needs the shared-memory file, which a
    // read-only connection may not make.
    Db from = Open(source, SQLITE_OPEN_READWRITE, error);
    if (!from) return "cannot open " + source.string() + ": " + error;
    sqlite3_busy_timeout(from.get(), busyTimeoutMs);
    Db to = Open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!to) return "cannot create " + target.string() + ": " + error;
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    // sqlite3_backup_init leaves its error on the destination connection, not on the source.
    if (!backup) return sqlite3_errmsg(to.get());
    // All pages in one step, under one read transaction: a step-by-step copy starts over
    // whenever the server commits, and a busy server commits every few frames.
    int rc = SQLITE_OK;
    // Up to 50 tries with 20 ms between them add about one second of sleep to whatever SQLite
    // itself waits under the busy timeout.
    for (int attempt = 0; attempt < 50; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return std::string("the copy failed: ") + sqlite3_errstr(rc);
    // The live file keeps a write-ahead log; the copy is one file of its own.
    if (std::string problem = Exec(to.get(), "PRAGMA journal_mode=DELETE"); !problem.empty())
        return "the copy failed: " + problem;
    return {};
}

std::string DatabaseBackup::IntegrityProblem(const std::filesystem::path& file) {
    std::string error;
    // Read-only is enough for Take's copy: Copy has already switched it out of WAL mode, so no
    // shared-memory file is needed.
    Db db = Open(file, SQLITE_OPEN_READONLY, error);
    if (!db) return "cannot open " + file.string() + ": " + error;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &statement, nullptr) !=
        SQLITE_OK)
        return sqlite3_errmsg(db.get());
    std::string answer;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        answer = sqlite3_errmsg(db.get());
    }
    // Finalizing frees the column text, which is why the answer was copied first.
    sqlite3_finalize(statement);
    return answer == "ok" ? std::string() : answer;
}

// The stem is escaped before it joins the pattern, so a dot in it matches a dot alone: for the
// stem "a.b", a file starting with "axb-" is no copy. The whole name must match, which leaves out
// ".part" files. A folder that cannot be opened gives an empty list.
std::vector<std::filesystem::path> DatabaseBackup::Copies(const std::filesystem::path& source,
                                                          const std::filesystem::path& folder) {
    // Only names this class gives: an operator's own files in the folder stay.
    const std::regex pattern(
        std::regex_replace(source.stem().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(-\d{8}-\d{6}-\d{2}\.sqlite)");
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) &&
            std::regex_match(entry.path().filename().string(), pattern))
            copies.push_back(entry.path());
    std::sort(copies.begin(), copies.end());  // the name's time and sequence order them
    return copies;
}

std::vector<std::filesystem::path> DatabaseBackup::Prune(const std::filesystem::path& source,
                                                         const std::filesystem::path& folder,
                                                         int keep) {
    std::vector<std::filesystem::path> copies = Copies(source, folder);
    std::vector<std::filesystem::path> removed;
    const size_t kept = static_cast<size_t>(std::max(keep, 1));
    // With 5 copies and 2 kept, i runs over 0, 1 and 2, the oldest three. Adding on the left
    // avoids size() - kept, which would wrap around when there are fewer copies than that. A file
    // that cannot be removed is left out of the result.
    for (size_t i = 0; i + kept < copies.size(); ++i) {
        std::error_code error;
        if (std::filesystem::remove(copies[i], error)) removed.push_back(copies[i]);
    }
    return removed;
}

DatabaseBackup::Result DatabaseBackup::Take(const std::filesystem::path& source,
                                            const std::filesystem::path& folder,
                                            const std::string& stamp, int keep, int busyTimeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    Result result;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        result.error = "cannot create " + folder.string() + ": " + error.message();
        return result;
    }
    // Past every copy of the same second, removed ones' numbers included: a copy must
    // sort after all that came before it, or retention would remove the newest.
    int sequence = 0;
    const std::string prefix = source.stem().string() + "-" + stamp + "-";
    for (const auto& copy : Copies(source, folder)) {
        const std::string name = copy.filename().string();
        // With 01 and 02 left after 00 was pruned, the next number is 03, where counting files
        // would give 02 again. atoi stops at the dot before "sqlite".
        if (name.rfind(prefix, 0) == 0)
            sequence = std::max(sequence, std::atoi(name.c_str() + prefix.size()) + 1);
    }
    // Copies matches two digits, so a number of 100 would be neither counted nor pruned.
    if (sequence > 99) {
        result.error = "more than 100 copies within one second";
        return result;
    }
    const std::filesystem::path file = folder / NameOf(source, stamp, sequence);
    std::filesystem::path part = file;
    part += ".part";
    // A run cut short may have left this file, and Copy would open it instead of starting a new
    // one.
    std::filesystem::remove(part, error);
    result.error = Copy(source, part, busyTimeoutMs);
    if (result.error.empty()) {
        if (std::string problem = IntegrityProblem(part); !problem.empty())
            result.error = "the copy fails its integrity check: " + problem;
    }
    if (result.error.empty()) {
        std::filesystem::rename(part, file, error);
        if (error) result.error = "cannot name the copy " + file.string() + ": " + error.message();
    }
    if (!result.error.empty()) {
        std::filesystem::remove(part, error);
    } else {
        result.ok = true;
        result.file = file;
        result.removed = Prune(source, folder, keep);
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace kestrow
