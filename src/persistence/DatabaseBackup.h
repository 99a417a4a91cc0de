#pragma once
// One online copy of the live database file, for the backup worker: SQLite's backup
// API on connections of its own reads a consistent snapshot while the server keeps
// writing (WAL readers do not stop the writer), into "<stem>-<UTC time>-<nn>.sqlite"
// in the backup folder. The copy is written under a ".part" name, switched to a
// journal of its own (one file, nothing beside it to restore), checked with
// PRAGMA integrity_check, and only then given its name; only then are the copies
// beyond the newest `keep` removed. So a failed copy never passes for a good one and
// never costs an older good one.
//
// Plain function of its arguments, no world: it runs on a worker thread.
#include <filesystem>
#include <string>
#include <vector>

namespace kestrow {

class DatabaseBackup {
  public:
    struct Result {
        bool ok = false;
        std::filesystem::path file;  // the good copy
        std::string error;           // why not, when not ok
        std::vector<std::filesystem::path> removed;
        double seconds = 0;  // the copy and its check
    };

    // `stamp` is the UTC time for the name, "YYYYMMDD-HHMMSS". At least one copy is kept.
    static Result Take(const std::filesystem::path& source, const std::filesystem::path& folder,
                       const std::string& stamp, int keep, int busyTimeoutMs = 1000);
    // The copies of `source` in `folder`, oldest first.
    static std::vector<std::filesystem::path> Copies(const std::filesystem::path& source,
                                                     const std::filesystem::path& folder);
    // Runs PRAGMA integrity_check on a file; empty when it says "ok", else its first answer.
    static std::string IntegrityProblem(const std::filesystem::path& file);
    // The current UTC time as "YYYYMMDD-HHMMSS".
    static std::string Stamp();

  private:
    static std::string Copy(const std::filesystem::path& source,
                            const std::filesystem::path& target, int busyTimeoutMs);
    static std::vector<std::filesystem::path> Prune(const std::filesystem::path& source,
                                                    const std::filesystem::path& folder, int keep);
};

}  // namespace kestrow
