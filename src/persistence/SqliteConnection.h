#pragma once
// SqlConnection on one SQLite file, the embedded store: WAL journal and synchronous=FULL,
// so an acknowledged save survives a power cut at the price of one sync per transaction,
// and frame reads on a second connection never wait for the writer.
#include <filesystem>
#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>

#include "persistence/SqlConnection.h"

namespace kestrow {

class Logger;

class SqliteConnection : public SqlConnection {
  public:
    // Opens or creates the file; throws SqlError. A statement that meets another
    // program's lock retries for up to `busyTimeoutMs` before it fails.
    SqliteConnection(const std::filesystem::path& file, int busyTimeoutMs, const Logger& log);

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    std::unique_ptr<SqlStatement> Prepare(const std::string& sql) override;
    void Exec(const std::string& sql) override;
    void Begin() override { Exec("BEGIN"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }
    bool InTransaction() const override;
    bool TableExists(const std::string& table) override;
    std::vector<std::string> Columns(const std::string& table) override;
    std::string WriteProblem() override;
    void Checkpoint() override;
    void CopyTo(const std::filesystem::path& file) override;

    // The file's own connection, for tests and tools that look at it directly.
    SQLite::Database& database() { return *db_; }

  private:
    std::unique_ptr<SQLite::Database> db_;
};

}  // namespace kestrow
