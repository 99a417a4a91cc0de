/*
 * Gives each key its own limiter, made on the key's first line, and forgets quiet keys from inside
 * Write, so a map that gets no more lines keeps its entries.
 */
#include "platform/engine/KeyedLogLimiter.h"

#include <iterator>

namespace kestrow {

namespace {

// A key quiet this long has no window open any more; forgetting it loses nothing.
constexpr double kForgetAfter = 2.0;

}  // namespace

void KeyedLogLimiter::SetLinesPerSecond(int linesPerSecond) {
    linesPerSecond_ = linesPerSecond;
    for (auto& [key, entry] : limiters_)
        entry.limiter.SetLinesPerSecond(linesPerSecond);
}

bool KeyedLogLimiter::Write(const Logger& log, LogLevel level, std::string_view text, double now,
                            const std::string& key) {
    // Sweeps at least 2 seconds apart: after one at 10, a write at 11.9 skips it and one at 12
    // sweeps.
    if (now >= lastSweep_ + kForgetAfter) ForgetQuiet(log, now);
    auto [it, added] = limiters_.try_emplace(key, Entry{LogLimiter(linesPerSecond_), now});
    Entry& entry = it->second;
    entry.lastLine = now;
    // The limiter's own total goes when its key is forgotten, so its growth is added here.
    const uint64_t before = entry.limiter.dropped();
    const bool written = entry.limiter.Write(log, level, text, now, Source(key));
    dropped_ += entry.limiter.dropped() - before;
    return written;
}

void KeyedLogLimiter::ForgetQuiet(const Logger& log, double now) {
    lastSweep_ = now;
    for (auto it = limiters_.begin(); it != limiters_.end();) {
        if (now - it->second.lastLine < kForgetAfter) {
            ++it;
            continue;
        }
        // The unreported count lives in the entry, so it is logged before the erase.
        it->second.limiter.Flush(log, Source(it->first));
        it = limiters_.erase(it);
    }
}

void KeyedLogLimiter::Flush(const Logger& log) {
    for (auto& [key, entry] : limiters_)
        entry.limiter.Flush(log, Source(key));
}

}  // namespace kestrow
