#pragma once
// A prepared statement of a store's connection, the narrow part of it the record mapper
// uses: parameters bound by position (1-based, "?" in the text), rows stepped through,
// columns read as SqlValue. Every failure throws SqlError.
#include <cstdint>
#include <string_view>

#include "persistence/SqlValue.h"

namespace kestrow {

class SqlStatement {
  public:
    virtual ~SqlStatement() = default;

    virtual void BindNull(int index) = 0;
    virtual void BindInteger(int index, int64_t value) = 0;
    virtual void BindFloat(int index, double value) = 0;
    // Unless `copy`, the text must stay alive until the statement has run.
    virtual void BindText(int index, std::string_view value, bool copy) = 0;
    // Runs the statement on the first call; true while a row is at hand.
    virtual bool Step() = 0;
    // Runs a statement that returns no rows; the number of rows it changed.
    virtual int Exec() = 0;
    // A column (0-based) of the row at hand.
    virtual SqlValue Column(int index) const = 0;
    // Ready to run again; the bindings are replaced by the next use.
    virtual void Reset() noexcept = 0;
};

}  // namespace kestrow
