#pragma once
// What of a text that came from outside may go into a log line: a short prefix,
// quoted, with every byte that is not printable ASCII (and the quote and the
// backslash) written as an escape, and the full length when it was cut. A client
// that sends 16 KB of name, or control characters that would fake a line of its
// own, then costs the log a few dozen bytes per line.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrow {

class LogText {
  public:
    static constexpr size_t kDefaultPrefix = 32;
    // "\"abc\\x0a\"", or "\"abc…\" (16384 bytes)" when longer than `maxBytes`.
    static std::string Excerpt(std::string_view text, size_t maxBytes = kDefaultPrefix);
};

}  // namespace kestrow
