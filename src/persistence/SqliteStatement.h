#pragma once
// SqlStatement on SQLite's own statement handle. SQLite's errors become SqlError, with
// the faults of the file or the disk (full, I/O, locked, read-only) marked as write
// faults; the message is SQLite's ("UNIQUE constraint failed: characters.name").
#include <sqlite3.h>

#include <string>

#include "persistence/SqlStatement.h"

namespace kestrow {

class SqliteStatement : public SqlStatement {
  public:
    SqliteStatement(sqlite3* db, const std::string& sql);
    ~SqliteStatement() override { sqlite3_finalize(statement_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void BindNull(int index) override;
    void BindInteger(int index, int64_t value) override;
    void BindFloat(int index, double value) override;
    void BindText(int index, std::string_view value, bool copy) override;
    bool Step() override;
    int Exec() override;
    SqlValue Column(int index) const override;
    void Reset() noexcept override;

    // SQLite's primary result codes that a later try may well get past.
    static bool IsWriteFault(int code);
    // Throws SqlError with the connection's message unless `rc` is SQLITE_OK.
    static void Check(sqlite3* db, int rc);

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    bool done_ = false;
};

}  // namespace kestrow
