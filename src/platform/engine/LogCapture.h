#pragma once
// A sink that keeps every line it receives, for tests that check the exact
// texts a component logs. Attach it for the lifetime of the capture:
//   LogCapture capture(world.log());
//   ... EXPECT_TRUE(capture.Contains(LogLevel::Warning, "text"));
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"

namespace kestrow {

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogCapture {
  public:
    explicit LogCapture(Logger& logger);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, const std::string& text) const;
    // True when some line of the level contains the fragment.
    bool ContainsFragment(LogLevel level, const std::string& fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

  private:
    class Sink;
    Logger& logger_;
    std::shared_ptr<Sink> sink_;
};

}  // namespace kestrow
