/*
 * Turns failures of a SQL connection into logged false results and keeps transactions whole. Adopt
 * opens the connection and keeps the function that did so, which lets Reconnect repeat it. Guard
 * is the base of Transaction and Savepoint: it checks the connection, runs the step and, inside a
 * transaction, sets doomed_ on a failure so that later steps are skipped and the commit never
 * runs. Cached statements belong to the current connection and are dropped before it is closed or
 * replaced.
 */
#include "persistence/RecordStore.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "persistence/PostgresConnection.h"
#include "persistence/SqlError.h"
#include "persistence/SqliteConnection.h"

namespace kestrow {

namespace {

bool SameColumnName(std::string_view a, std::string_view b) {
    // Both stores compare column names without regard to ASCII case.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char may hold, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool RecordStore::Open(const std::filesystem::path& file, int busyTimeoutMs) {
    shown_ = file.string();
    // The path and the timeout are captured by value because Adopt keeps the lambda in open_,
    // where it outlives this call; the logger outlives the store, so a reference will do.
    return Adopt(
        [file, busyTimeoutMs, &log = log_] {
            return std::make_unique<SqliteConnection>(file, busyTimeoutMs, log);
        },
        "open " + file.string());
}

bool RecordStore::OpenServer(const std::string& connection, const std::string& shown) {
    shown_ = shown;
    return Adopt([connection] { return std::make_unique<PostgresConnection>(connection); },
                 "connect to " + shown);
}

bool RecordStore::Adopt(std::function<std::unique_ptr<SqlConnection>()> open,
                        std::string_view what) {
    Close();
    try {
        db_ = open();
        dialect_ = db_->dialect();
        open_ = std::move(open);
        return true;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        lastWriteFault_ = true;
        log_.Error("Database: could not " + std::string(what) + ": " + lastError_);
        db_.reset();
        return false;
    }
}

SQLite::Database* RecordStore::connection() const {
    auto* file = dynamic_cast<SqliteConnection*>(db_.get());
    return file ? &file->database() : nullptr;
}

bool RecordStore::Reconnect(std::string& reason) {
    statements_.clear();  // they belonged to the broken connection
    try {
        // When open_ throws, db_ still holds the broken connection, so the next Guard outside a
        // transaction finds it broken and tries again.
        db_ = open_();
        log_.Info("Database: reconnected to " + shown_);
        return true;
    } catch (const std::exception& e) {
        reason = std::string("the connection is lost and cannot be made again: ") + e.what();
        return false;
    }
}

// A broken connection is made anew between transactions; inside one, what the
// transaction wrote is gone with the connection, so it fails and is retried whole.
bool RecordStore::Usable(std::string& reason) {
    if (!db_->broken()) return true;
    // Transaction guards BEGIN while depth_ is still 0, so a connection lost earlier is replaced
    // there. From the first step to COMMIT depth_ is 1, and a loss fails the transaction instead.
    if (!inTransaction()) return Reconnect(reason);
    reason = "the connection to " + shown_ + " is lost";
    return false;
}

std::string RecordStore::WriteProblem() {
    if (!db_) return "not connected";
    try {
        return db_->WriteProblem();
    } catch (const std::exception& e) {
        return e.what();
    }
}

bool RecordStore::Checkpoint() {
    return Guard("Checkpoint", [this] { db_->Checkpoint(); });
}

bool RecordStore::CopyTo(const std::filesystem::path& file) {
    return Guard("CopyTo " + file.string(), [&] { db_->CopyTo(file); });
}

void RecordStore::Close() {
    statements_.clear();  // statements go before the connection they belong to
    db_.reset();
    depth_ = 0;
    doomed_ = false;
}

bool RecordStore::Guard(std::string_view label, const std::function<void()>& body) {
    // Returns without logging, so lastError_ keeps the reason of the failure that doomed the
    // transaction.
    if (inTransaction() && doomed_) return false;
    std::string reason = "not connected";
    // Stays true when there is no usable connection, so the caller may retry; an exception other
    // than SqlError clears it.
    bool writeFault = true;
    bool lost = false;
    if (db_ && Usable(reason)) {
        try {
            body();
            return true;
        } catch (const SqlError& e) {
            reason = e.what();
            writeFault = e.writeFault();
            lost = e.connectionLost();
        } catch (const std::exception& e) {
            reason = e.what();
            writeFault = false;
        }
    }
    if (inTransaction()) doomed_ = true;
    lastError_ = reason;
    lastWriteFault_ = writeFault;
    lastLost_ = lost;
    log_.Error("Database: " + std::string(label) + " failed: " + reason);
    return false;
}

bool RecordStore::Transaction(std::string_view label, const std::function<void()>& body) {
    assert(!inTransaction() &&
           "transactions do not nest: a group save passes useTransaction = false to its members");
    // Where assert is compiled out, a nested call joins the open transaction as a guarded step,
    // and its failure dooms the whole.
    if (inTransaction()) return Guard(label, body);
    if (!Guard(label, [this] { db_->Begin(); })) return false;
    depth_ = 1;
    doomed_ = false;
    // Abandon sets doomed_ without an exception, so Guard can return true for a body that must not
    // be committed; the middle test catches that case.
    bool ok = Guard(label, body) && !doomed_ && Guard(label, [this] { db_->Commit(); });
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
    // that fails (the store may have ended the whole transaction), the doom stays and the
    // group rolls back as a whole.
    try {
        // Called directly because doomed_ is set here and Guard would return before running
        // anything. PostgreSQL also refuses other statements after an error until the rollback to
        // the savepoint.
        Exec("ROLLBACK TO member");
        // ROLLBACK TO leaves the savepoint itself in place; releasing it keeps savepoints from
        // piling up as members fail.
        Exec("RELEASE member");
        doomed_ = false;
    } catch (const std::exception& e) {
        log_.Error("Database: " + std::string(label) + " could not roll back: " + e.what());
    }
    return false;
}

void RecordStore::Rollback(std::string_view label) {
    // A failed COMMIT may already have ended the transaction; a failed step has not.
    if (db_ && !db_->broken() && db_->InTransaction()) {
        try {
            db_->Rollback();
        } catch (const std::exception& e) {
            log_.Error("Database: " + std::string(label) + " could not roll back: " + e.what());
        }
    }
    log_.Error("Database: " + std::string(label) + " rolled back");
}

void RecordStore::PrepareSchema() {
    if (dialect_ != SqlDialect::Postgres) return;
    // The lock lasts until the transaction ends, so this must run in the same transaction as the
    // table creation; a second server waits here until the first commits or rolls back.
    Exec("SELECT pg_advisory_xact_lock(7419001)");
    // A deterministic collation would treat only byte-identical strings as equal, so names
    // differing in case would be separate keys.
    Exec(
        "CREATE COLLATION IF NOT EXISTS kestrow_nocase (provider = icu, locale = "
        "'und-u-ks-level2', deterministic = false)");
}

void RecordStore::CreateTable(const std::string& table, const std::string& createSql,
                              const std::vector<std::pair<std::string, std::string>>& columns,
                              const std::vector<std::string>& indexSql) {
    if (!db_->TableExists(table)) {
        Exec(createSql);
    } else {
        std::vector<std::string> existing = db_->Columns(table);
        for (const auto& [name, definition] : columns) {
            const std::string& wanted = name;
            auto same = [&wanted](const std::string& e) { return SameColumnName(e, wanted); };
            // The comparison ignores case, so an existing "Name" satisfies a wanted "name" and no
            // ALTER TABLE is sent for it.
            if (std::any_of(existing.begin(), existing.end(), same)) continue;
            Exec("ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN " + definition);
            log_.Info("Database: added column " + name + " to " + table);
        }
    }
    // Indexes come last because one may name a column that was added just above.
    for (const auto& sql : indexSql)
        Exec(sql);
}

SqlStatement& RecordStore::Cached(const std::string& sql) {
    auto it = statements_.find(sql);
    // Prepare runs before the entry is made, so a statement that fails to prepare leaves nothing
    // in the cache. The returned reference survives later insertions, as the map holds pointers,
    // but not Close or Reconnect.
    if (it == statements_.end()) it = statements_.emplace(sql, db_->Prepare(sql)).first;
    return *it->second;
}

// Only warns and does not throw, so the query goes on with its remaining rows and the transaction
// is not doomed.
void RecordStore::SkippedRow(const std::string& table, const std::string& column,
                             std::string_view type, const char* held) const {
    log_.Warning("Database: skipped a row of " + table + ": column " + column + " (" +
                 std::string(type) + ") holds " + held);
}

}  // namespace kestrow
