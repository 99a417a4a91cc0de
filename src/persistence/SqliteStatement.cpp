/*
 * Wraps one prepared statement: bind the parameters, Step through the rows or Exec to the end,
 * read columns in between, and Reset before binding again, as SQLite refuses new bindings on a
 * statement that has been stepped. Result codes pass through Check, which throws SqlError and
 * marks the faults a retry may get past.
 */
#include "persistence/SqliteStatement.h"

#include "persistence/SqlError.h"

namespace kestrow {

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
    // If this throws, the destructor does not run, but SQLite leaves the handle null on a failed
    // prepare, so nothing leaks.
    Check(db_,
          sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr));
}

bool SqliteStatement::IsWriteFault(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_FSYNC is 1034, and 1034 &
    // 0xff is 10, SQLITE_IOERR.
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

void SqliteStatement::Check(sqlite3* db, int rc) {
    if (rc == SQLITE_OK) return;
    // The message is that of the connection's latest call, so Check must directly follow the call
    // that failed.
    throw SqlError(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), IsWriteFault(rc));
}

void SqliteStatement::BindNull(int index) {
    Check(db_, sqlite3_bind_null(statement_, index));
}

void SqliteStatement::BindInteger(int index, int64_t value) {
    Check(db_, sqlite3_bind_int64(statement_, index, value));
}

void SqliteStatement::BindFloat(int index, double value) {
    Check(db_, sqlite3_bind_double(statement_, index, value));
}

void SqliteStatement::BindText(int index, std::string_view value, bool copy) {
    Check(db_, sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                                 copy ? SQLITE_TRANSIENT : SQLITE_STATIC));
}

bool SqliteStatement::Step() {
    if (done_) return false;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    // Set before Check can throw. Stepping a finished statement would start it over, so an INSERT
    // could run twice.
    done_ = true;
    if (rc != SQLITE_DONE) Check(db_, rc);
    return false;
}

int SqliteStatement::Exec() {
    while (Step()) {
    }
    // Counts the latest INSERT, UPDATE or DELETE on the connection; a statement of another kind
    // leaves the earlier number standing.
    return sqlite3_changes(db_);
}

SqlValue SqliteStatement::Column(int index) const {
    SqlValue value;
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER:
            value.kind = SqlValue::Kind::Integer;
            value.integer = sqlite3_column_int64(statement_, index);
            break;
        case SQLITE_FLOAT:
            value.kind = SqlValue::Kind::Float;
            value.real = sqlite3_column_double(statement_, index);
            break;
        case SQLITE_TEXT: {
            value.kind = SqlValue::Kind::Text;
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
            // The length is asked for after the text, so that it counts the bytes of the UTF-8
            // form just fetched.
            value.text = std::string_view(
                text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
            break;
        }
        case SQLITE_BLOB:
            value.kind = SqlValue::Kind::Blob;
            break;
        default:
            break;
    }
    return value;
}

void SqliteStatement::Reset() noexcept {
    // The returned code only repeats the last step's error, which Step has already thrown.
    sqlite3_reset(statement_);
    done_ = false;
}

}  // namespace kestrow
