#pragma once
// A LogLimiter per key (a peer's address, say), for lines that no single
// connection owns: a peer that opens and drops connections by the million
// writes a few lines a second, and a count of the rest. Keys that have been
// quiet for a while are forgotten (their count logged first), so the map stays
// as small as the set of peers that spoke lately.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/engine/LogLimiter.h"

namespace kestrow {

class KeyedLogLimiter {
  public:
    // `linesPerSecond` per key; 0 or less: no cap. `label` names the keys in the
    // count line ("address 127.0.0.2: 5 log line(s) dropped").
    explicit KeyedLogLimiter(int linesPerSecond = 10, std::string label = "address")
        : linesPerSecond_(linesPerSecond), label_(std::move(label)) {}

    void SetLinesPerSecond(int linesPerSecond);
    // Writes the line unless `key` already had its lines in this second.
    bool Write(const Logger& log, LogLevel level, std::string_view text, double now,
               const std::string& key);
    // Logs every key's count of dropped lines.
    void Flush(const Logger& log);
    uint64_t dropped() const { return dropped_; }
    size_t keys() const { return limiters_.size(); }

  private:
    struct Entry {
        LogLimiter limiter;
        double lastLine = 0;
    };
    std::string Source(const std::string& key) const { return label_ + " " + key; }
    void ForgetQuiet(const Logger& log, double now);

    int linesPerSecond_;
    std::string label_;
    std::unordered_map<std::string, Entry> limiters_;
    double lastSweep_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace kestrow
