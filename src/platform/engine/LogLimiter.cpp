/*
 * Applies the cap in Admit, which starts a new window when the old one is over and reports its
 * drops before counting the new line.
 */
#include "platform/engine/LogLimiter.h"

namespace kestrow {

bool LogLimiter::Write(const Logger& log, LogLevel level, std::string_view text, double now,
                       std::string_view source) {
    if (!Admit(log, now, source)) return false;
    log.Write(level, text);
    return true;
}

bool LogLimiter::Admit(const Logger& log, double now, std::string_view source) {
    // The start is minus infinity at first, so the first capped call opens a window; one opened at
    // 5.0 lasts until 6.0.
    if (linesPerSecond_ > 0 && now >= windowStart_ + 1) {
        Flush(log, source);
        windowStart_ = now;
        written_ = 0;
    }
    if (linesPerSecond_ > 0 && written_ >= linesPerSecond_) {
        ++unreported_;
        ++droppedTotal_;
        return false;
    }
    ++written_;
    return true;
}

void LogLimiter::Flush(const Logger& log, std::string_view source) {
    if (unreported_ == 0) return;
    log.Warning(std::string(source) + ": " + std::to_string(unreported_) + " log line(s) dropped");
    // droppedTotal_ is left alone, as it counts across reports.
    unreported_ = 0;
}

}  // namespace kestrow
