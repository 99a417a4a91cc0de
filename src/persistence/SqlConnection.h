#pragma once
// One open connection to a store, SQLite's file or a PostgreSQL server: what the record
// mapper needs and nothing more, so the store's own library stays behind the two
// implementations (SqliteConnection, PostgresConnection) and no #ifdef or dialect test
// runs through the mapper. Every failure throws SqlError.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "persistence/SqlDialect.h"
#include "persistence/SqlStatement.h"

namespace kestrow {

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;

    virtual SqlDialect dialect() const = 0;
    // The statement text uses "?" for its parameters in either dialect.
    virtual std::unique_ptr<SqlStatement> Prepare(const std::string& sql) = 0;
    // A statement of our own text with no parameters and no rows.
    virtual void Exec(const std::string& sql) = 0;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // A transaction is open on the store's side (a failed COMMIT may have ended it).
    virtual bool InTransaction() const = 0;

    // The schema as the store has it.
    virtual bool TableExists(const std::string& table) = 0;
    virtual std::vector<std::string> Columns(const std::string& table) = 0;
    // Why a write transaction cannot start now (read-only, locked), or empty. Writes nothing.
    virtual std::string WriteProblem() = 0;
    // Makes what was committed durable on its own (SQLite: the WAL into the file); a
    // server store has nothing to do.
    virtual void Checkpoint() = 0;
    // Writes a self-contained copy of every row to a new file; a file store only.
    virtual void CopyTo(const std::filesystem::path& file) = 0;
    // The connection broke (a server store); it must be opened anew.
    virtual bool broken() const { return false; }
};

}  // namespace kestrow
