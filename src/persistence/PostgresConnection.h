#pragma once
// SqlConnection on a PostgreSQL server through libpqxx, the store several game servers
// share. What differs from the SQLite file stays in here:
// - "?" parameters become $1, $2, ... as a statement is prepared; values travel as
//   parameters in libpq's text format, never spliced into the text.
// - libpqxx would open a broken connection anew by itself and run the next statement
//   outside the transaction that the break ended; that is switched off, and the record
//   store opens a new connection between transactions instead (broken()).
// - Errors become SqlError with the first line of the server's message; the SQLSTATE
//   classes of a store that cannot take writes for now (connection, resources, operator
//   intervention, system errors, lock and serialisation conflicts, a read-only server)
//   count as write faults, whose saves are kept and retried.
// - Names that ignore ASCII case are compared under the collation "kestrow_nocase", a
//   nondeterministic ICU collation that the first Connect creates: it ignores the case
//   of every letter, where SQLite's nocase ignores ASCII case only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persistence/SqlConnection.h"

namespace pqxx {
class result;
}

namespace kestrow {

class PostgresConnection : public SqlConnection {
  public:
    // `connection` is a libpq connection string or URL; throws SqlError when the server
    // cannot be reached or refuses.
    explicit PostgresConnection(const std::string& connection);
    ~PostgresConnection() override;

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    std::unique_ptr<SqlStatement> Prepare(const std::string& sql) override;
    void Exec(const std::string& sql) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return inTransaction_; }
    bool TableExists(const std::string& table) override;
    std::vector<std::string> Columns(const std::string& table) override;
    std::string WriteProblem() override;
    void Checkpoint() override {}
    void CopyTo(const std::filesystem::path& file) override;
    bool broken() const override;

    // Runs a prepared statement with its parameters (nullptr: NULL).
    pqxx::result Execute(const std::string& name, const std::vector<const char*>& values);
    // "?" numbered as $1, $2, ... outside quoted text and names.
    static std::string Numbered(const std::string& sql);

  private:
    template <class Body>
    auto Translated(Body&& body);
    std::vector<std::string> Texts(const std::string& sql, const std::string& parameter);

    struct Link;
    std::unique_ptr<Link> link_;
    uint64_t prepared_ = 0;
    bool inTransaction_ = false;
};

}  // namespace kestrow
