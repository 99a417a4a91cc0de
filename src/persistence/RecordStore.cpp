#include "persistence/RecordStore.h"

#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <cctype>
#include <exception>

namespace kestrow {

namespace {

bool SameColumnName(std::string_view a, std::string_view b) {
    // SQLite compares column names without regard to ASCII case.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool RecordStore::Open(const std::filesystem::path& file, int busyTimeoutMs) {
    Close();
    try {
        db_ =
            std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db_->setBusyTimeout(busyTimeoutMs);
        db_->exec("PRAGMA journal_mode=WAL");
        db_->exec("PRAGMA synchronous=FULL");
        // A savepoint's statement journal in memory: on a file it wrote every page a
        // member of a group save touched, which cost the periodic save more than its rows.
        db_->exec("PRAGMA temp_store=MEMORY");
        std::string mode = db_->execAndGet("PRAGMA journal_mode").getString();
        if (mode != "wal")
            log_.Warning("Database: " + file.string() + " keeps a " + mode +
                         " journal instead of WAL");
        return true;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        log_.Error("Database: could not open " + file.string() + ": " + lastError_);
        db_.reset();
        return false;
    }
}

std::string RecordStore::WriteProblem() {
    if (!db_) return "not connected";
    if (sqlite3_db_readonly(db_->getHandle(), "main") == 1) return "the file is read-only";
    try {
        db_->exec("BEGIN IMMEDIATE");  // takes the write lock without writing
        db_->exec("ROLLBACK");
        return {};
    } catch (const std::exception& e) {
        if (!sqlite3_get_autocommit(db_->getHandle())) db_->tryExec("ROLLBACK");
        return e.what();
    }
}

bool RecordStore::Checkpoint() {
    // A passive checkpoint never waits: pages a reader still needs stay in the WAL
    // until the next one.
    return Guard("Checkpoint", [this] {
        SQLite::Statement checkpoint(*db_, "PRAGMA wal_checkpoint(PASSIVE)");
        checkpoint.executeStep();
    });
}

bool RecordStore::IsWriteFault(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

bool RecordStore::CopyTo(const std::filesystem::path& file) {
    return Guard("CopyTo " + file.string(), [&] {
        SQLite::Statement copy(*db_, "VACUUM INTO ?");
        copy.bind(1, file.string());
        copy.exec();
    });
}

void RecordStore::Close() {
    statements_.clear();  // statements go before the connection they belong to
    db_.reset();
    depth_ = 0;
    doomed_ = false;
}

bool RecordStore::Guard(std::string_view label, const std::function<void()>& body) {
    if (inTransaction() && doomed_) return false;
    std::string reason = "not connected";
    int code = SQLITE_CANTOPEN;
    if (db_) {
        try {
            body();
            return true;
        } catch (const SQLite::Exception& e) {
            reason = e.what();
            code = e.getErrorCode() & 0xff;
        } catch (const std::exception& e) {
            reason = e.what();
            code = SQLITE_ERROR;
        }
    }
    if (inTransaction()) doomed_ = true;
    lastError_ = reason;
    lastErrorCode_ = code;
    log_.Error("Database: " + std::string(label) + " failed: " + reason);
    return false;
}

bool RecordStore::Transaction(std::string_view label, const std::function<void()>& body) {
    assert(!inTransaction() &&
           "transactions do not nest: a group save passes useTransaction = false to its members");
    if (inTransaction()) return Guard(label, body);
    if (!Guard(label, [this] { db_->exec("BEGIN"); })) return false;
    depth_ = 1;
    doomed_ = false;
    bool ok = Guard(label, body) && !doomed_ && Guard(label, [this] { db_->exec("COMMIT"); });
    depth_ = 0;
    doomed_ = false;
    if (!ok) Rollback(label);
    return ok;
}

bool RecordStore::Savepoint(std::string_view label, const std::function<void()>& body) {
    if (!inTransaction()) return Transaction(label, body);
    if (doomed_ || !Guard(label, [this] { Exec("SAVEPOINT member"); })) return false;
    if (Guard(label, body) && Guard(label, [this] { Exec("RELEASE member"); })) return true;
    // The member's failure dooms the transaction until its writes are undone. When even
    // that fails (SQLite may have ended the whole transaction), the doom stays and the
    // group rolls back as a whole.
    try {
        Exec("ROLLBACK TO member");
        Exec("RELEASE member");
        doomed_ = false;
    } catch (const std::exception& e) {
        log_.Error("Database: " + std::string(label) + " could not roll back: " + e.what());
    }
    return false;
}

void RecordStore::Rollback(std::string_view label) {
    // A failed COMMIT may already have ended the transaction; a failed step has not.
    if (db_ && !sqlite3_get_autocommit(db_->getHandle())) {
        try {
            db_->exec("ROLLBACK");
        } catch (const std::exception& e) {
            log_.Error("Database: " + std::string(label) + " could not roll back: " + e.what());
        }
    }
    log_.Error("Database: " + std::string(label) + " rolled back");
}

void RecordStore::CreateTable(const std::string& table, const std::string& createSql,
                              const std::vector<std::pair<std::string, std::string>>& columns,
                              const std::vector<std::string>& indexSql) {
    bool exists = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", table)
                      ->executeStep();
    if (!exists) {
        db_->exec(createSql);
    } else {
        std::vector<std::string> existing = ExistingColumns(table);
        for (const auto& [name, definition] : columns) {
            const std::string& wanted = name;
            auto same = [&wanted](const std::string& e) { return SameColumnName(e, wanted); };
            if (std::any_of(existing.begin(), existing.end(), same)) continue;
            db_->exec("ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN " + definition);
            log_.Info("Database: added column " + name + " to " + table);
        }
    }
    for (const auto& sql : indexSql)
        db_->exec(sql);
}

std::vector<std::string> RecordStore::ExistingColumns(const std::string& table) {
    SQLite::Statement info(*db_, "PRAGMA table_info(" + QuoteIdentifier(table) + ")");
    std::vector<std::string> names;
    while (info.executeStep())
        names.push_back(info.getColumn(1).getString());
    return names;
}

SQLite::Statement& RecordStore::Cached(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(sql, std::make_unique<SQLite::Statement>(*db_, sql)).first;
    return *it->second;
}

void RecordStore::SkippedRow(const std::string& table, const std::string& column,
                             std::string_view type, const char* held) const {
    log_.Warning("Database: skipped a row of " + table + ": column " + column + " (" +
                 std::string(type) + ") holds " + held);
}

}  // namespace kestrow
