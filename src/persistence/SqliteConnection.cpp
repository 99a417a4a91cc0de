/*
 * Opens one SQLite file, sets up its journal and locking, then runs all later work on that one
 * handle. Statements with parameters go through SqliteStatement, plain commands through Exec, and
 * both turn a bad result code into SqlError. Prepared statements keep the raw handle, so they must
 * be destroyed before the connection.
 */
#include "persistence/SqliteConnection.h"

#include <exception>

#include "persistence/SqlError.h"
#include "persistence/SqliteStatement.h"
#include "platform/engine/Logger.h"

namespace kestrow {

SqliteConnection::SqliteConnection(const std::filesystem::path& file, int busyTimeoutMs,
                                   const Logger& log) {
    try {
        db_ =
            std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db_->setBusyTimeout(busyTimeoutMs);
        db_->exec("PRAGMA journal_mode=WAL");
        db_->exec("PRAGMA synchronous=FULL");
        // A savepoint's statement journal in memory: on a file it wrote every page a
        // member of a group save touched, which cost the periodic save more than its rows.
        db_->exec("PRAGMA temp_store=MEMORY");
        // SQLite keeps the old mode without an error when it cannot switch to WAL, so the mode in
        // force is read back.
        std::string mode = db_->execAndGet("PRAGMA journal_mode").getString();
        if (mode != "wal")
            log.Warning("Database: " + file.string() + " keeps a " + mode +
                        " journal instead of WAL");
    } catch (const SQLite::Exception& e) {
        throw SqlError(e.what(), SqliteStatement::IsWriteFault(e.getErrorCode()));
    }
}

std::unique_ptr<SqlStatement> SqliteConnection::Prepare(const std::string& sql) {
    return std::make_unique<SqliteStatement>(db_->getHandle(), sql);
}

void SqliteConnection::Exec(const std::string& sql) {
    SqliteStatement::Check(db_->getHandle(),
                           sqlite3_exec(db_->getHandle(), sql.c_str(), nullptr, nullptr, nullptr));
}

bool SqliteConnection::InTransaction() const {
    // Autocommit is off between BEGIN and its end. Asking SQLite also covers a transaction it
    // rolled back by itself after an error.
    return !sqlite3_get_autocommit(db_->getHandle());
}

bool SqliteConnection::TableExists(const std::string& table) {
    SqliteStatement exists(db_->getHandle(),
                           "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    exists.BindText(1, table, false);
    return exists.Step();
}

std::vector<std::string> SqliteConnection::Columns(const std::string& table) {
    SqliteStatement info(db_->getHandle(), "SELECT name FROM pragma_table_info(?)");
    info.BindText(1, table, false);
    std::vector<std::string> names;
    // Each name is copied, since the view dies with the next step. An unknown table gives no rows,
    // hence an empty list.
    while (info.Step())
        names.emplace_back(info.Column(0).text);
    return names;
}

std::string SqliteConnection::WriteProblem() {
    if (sqlite3_db_readonly(db_->getHandle(), "main") == 1) return "the file is read-only";
    try {
        // Needs no transaction open: a nested BEGIN fails, and the handler below would roll back
        // the outer one.
        Exec("BEGIN IMMEDIATE");  // takes the write lock without writing
        Exec("ROLLBACK");
        return {};
    } catch (const std::exception& e) {
        // Called directly, not through Exec, so a second failure cannot throw and hide the first
        // message.
        if (InTransaction()) sqlite3_exec(db_->getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return e.what();
    }
}

// A passive checkpoint never waits: pages a reader still needs stay in the WAL until the
// next one.
void SqliteConnection::Checkpoint() {
    SqliteStatement checkpoint(db_->getHandle(), "PRAGMA wal_checkpoint(PASSIVE)");
    checkpoint.Step();
}

void SqliteConnection::CopyTo(const std::filesystem::path& file) {
    SqliteStatement copy(db_->getHandle(), "VACUUM INTO ?");
    // Copied because the string is a temporary that is gone before Exec runs.
    copy.BindText(1, file.string(), true);
    copy.Exec();
}

}  // namespace kestrow
