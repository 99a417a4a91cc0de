/*
 * Collects log lines in memory through a private spdlog sink that the capture attaches on
 * construction and detaches on destruction. Queries work on a copy of the lines taken under the
 * sink's lock, so other threads can keep logging while a result is being searched.
 */
#include "platform/engine/LogCapture.h"

#include <spdlog/sinks/base_sink.h>

namespace kestrow {

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<LogLine> Snapshot() {
        // base_sink holds this same mutex while it calls sink_it_, so only the entry points
        // outside that path lock it. Locking again inside sink_it_ would deadlock.
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Critical lines count as Error, and anything below warn counts as Info.
        LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                         : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                            : LogLevel::Info;
        // The payload is only a view into the message, so the text has to be copied.
        lines_.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

  private:
    std::vector<LogLine> lines_;
};

LogCapture::LogCapture(Logger& logger) : logger_(logger), sink_(std::make_shared<Sink>()) {
    logger_.AddSink(sink_);
}

LogCapture::~LogCapture() {
    // The logger is held by reference and must outlive the capture.
    logger_.RemoveSink(sink_);
}

std::vector<LogLine> LogCapture::Lines() const {
    return sink_->Snapshot();
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (auto& line : Lines())
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    for (auto& line : Lines())
        if (line.level == level && line.text == text) return true;
    return false;
}

bool LogCapture::ContainsFragment(LogLevel level, const std::string& fragment) const {
    for (auto& line : Lines())
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    return Texts(level).size();
}

void LogCapture::Clear() {
    sink_->Reset();
}

}  // namespace kestrow
