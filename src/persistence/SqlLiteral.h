#pragma once
// A piece of SQL that was written into our own source code. The constructor only
// accepts a string literal at compile time, so text that arrived from a client or a
// file can never be spliced into a statement: such values travel as "?" parameters.
#include <cstddef>
#include <string_view>

namespace kestrow {

class SqlLiteral {
  public:
    template <size_t N>
    consteval SqlLiteral(const char (&text)[N])
        : text_(text, N - 1) {}  // NOLINT: implicit on purpose

    std::string_view text() const { return text_; }

  private:
    std::string_view text_;
};

}  // namespace kestrow
