#pragma once
// The one exception a store's connection throws, whichever store it is. It says what
// the caller needs to decide on a retry: whether the store or its disk failed (full, an
// I/O error, locked, gone, the server unreachable) rather than the rows, so the same
// write may well succeed later; and whether the connection itself was lost and must be
// opened anew before that.
#include <stdexcept>
#include <string>

namespace kestrow {

class SqlError : public std::runtime_error {
  public:
    SqlError(const std::string& what, bool writeFault, bool connectionLost = false)
        : std::runtime_error(what),
          writeFault_(writeFault || connectionLost),
          connectionLost_(connectionLost) {}

    bool writeFault() const { return writeFault_; }
    bool connectionLost() const { return connectionLost_; }

  private:
    bool writeFault_;
    bool connectionLost_;
};

}  // namespace kestrow
