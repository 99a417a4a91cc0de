#pragma once
// SqlStatement on a statement prepared on a PostgreSQL server: the parameters are kept as
// text until the statement runs, and its whole result is fetched at the first Step.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pqxx/result>

#include "persistence/SqlStatement.h"

namespace kestrow {

class PostgresConnection;

class PostgresStatement : public SqlStatement {
  public:
    PostgresStatement(PostgresConnection& connection, std::string name);

    void BindNull(int index) override;
    void BindInteger(int index, int64_t value) override;
    void BindFloat(int index, double value) override;
    void BindText(int index, std::string_view value, bool copy) override;
    bool Step() override;
    int Exec() override;
    SqlValue Column(int index) const override;
    void Reset() noexcept override;

  private:
    std::string& Slot(int index);
    void Run();

    PostgresConnection& connection_;
    std::string name_;
    std::vector<std::optional<std::string>> values_;
    pqxx::result result_;
    bool ran_ = false;
    long row_ = -1;
};

}  // namespace kestrow
