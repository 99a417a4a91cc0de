#pragma once
// Caps the log lines of one source (a client connection, say) per second, so
// whoever controls what the source does cannot fill the disk through the log.
// Lines beyond the cap are counted, and the count is logged once the next
// second begins (or on Flush) instead of the lines themselves.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/engine/Logger.h"

namespace kestrow {

class LogLimiter {
  public:
    // 0 or less: no cap.
    explicit LogLimiter(int linesPerSecond = 10) : linesPerSecond_(linesPerSecond) {}

    void SetLinesPerSecond(int linesPerSecond) { linesPerSecond_ = linesPerSecond; }
    // Writes the line unless this second (counted from the first line written in it,
    // on the caller's clock) already had its lines; true when it was written.
    bool Write(const Logger& log, LogLevel level, std::string_view text, double now,
               std::string_view source);
    // Counts one line and says whether it may be written, for a caller that writes it
    // itself (a line whose text costs something to build).
    bool Admit(const Logger& log, double now, std::string_view source);
    // Logs how many lines were dropped since the last report, if any.
    void Flush(const Logger& log, std::string_view source);
    // Lines dropped in all.
    uint64_t dropped() const { return droppedTotal_; }

  private:
    int linesPerSecond_;
    double windowStart_ = -std::numeric_limits<double>::infinity();
    int written_ = 0;
    uint64_t unreported_ = 0;
    uint64_t droppedTotal_ = 0;
};

}  // namespace kestrow
