#pragma once
// The last lines of the log, for an on-screen console: a sink that keeps up to a
// fixed number of lines (older ones drop out) with their level, time and the world
// that wrote them. Lines arrive from any thread (the database writer logs too); the
// frame reads a copy of those that arrived since it last looked.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"

namespace spdlog::sinks {
class sink;
}

namespace kestrow {

class LogRing {
  public:
    struct Line {
        uint64_t number = 0;  // counts every line ever kept, from 1
        LogLevel level = LogLevel::Info;
        std::string time;   // "12:00:01"
        std::string world;  // the logger's name
        std::string text;
    };

    explicit LogRing(size_t capacity = 500);
    ~LogRing();
    LogRing(const LogRing&) = delete;
    LogRing& operator=(const LogRing&) = delete;

    // Every world's lines of this process, from now on, until the ring is destroyed.
    void AttachToProcess();
    // The lines kept now, oldest first.
    std::vector<Line> Lines() const;
    // The lines after `number` (0: all kept), oldest first.
    std::vector<Line> LinesAfter(uint64_t number) const;
    size_t capacity() const;

    // Whether a line passes a console's filter: its level is shown and, when the
    // filter text is not empty, the text or the world contains it (ASCII case ignored).
    static bool Passes(const Line& line, const bool shown[3], const std::string& filter);

  private:
    class Sink;
    std::shared_ptr<Sink> sink_;
    bool attached_ = false;
};

}  // namespace kestrow
