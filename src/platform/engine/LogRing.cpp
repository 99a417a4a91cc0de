/*
 * Keeps recent log lines in a bounded queue inside an spdlog sink, which the ring shares with the
 * process's loggers once attached. Each line gets a rising number as it arrives, and readers pass
 * back the last number they saw to get copies of newer lines only. Writing and reading take the
 * same sink mutex.
 */
#include "platform/engine/LogRing.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include <spdlog/sinks/base_sink.h>

namespace kestrow {

class LogRing::Sink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    // At least 1, so the newest line always survives the trim.
    explicit Sink(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

    std::vector<Line> After(uint64_t number) {
        std::lock_guard lock(mutex_);
        std::vector<Line> out;
        for (const Line& line : lines_)
            if (line.number > number) out.push_back(line);
        return out;
    }
    // Needs no lock, as the capacity is not changed after construction.
    size_t capacity() const { return capacity_; }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        Line line;
        line.number = ++count_;
        // Critical counts as Error too; trace and debug fall to Info.
        line.level = msg.level >= spdlog::level::err    ? LogLevel::Error
                     : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                        : LogLevel::Info;
        const std::time_t seconds = std::chrono::system_clock::to_time_t(msg.time);
        std::tm local{};
        localtime_r(&seconds, &local);
        char time[16];
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        line.time = time;
        line.world.assign(msg.logger_name.data(), msg.logger_name.size());
        // Copied, because the message only views text that may be gone after this call.
        line.text.assign(msg.payload.data(), msg.payload.size());
        lines_.push_back(std::move(line));
        if (lines_.size() > capacity_) lines_.pop_front();
    }
    void flush_() override {}

  private:
    size_t capacity_;
    uint64_t count_ = 0;
    std::deque<Line> lines_;
};

LogRing::LogRing(size_t capacity) : sink_(std::make_shared<Sink>(capacity)) {}

LogRing::~LogRing() {
    if (attached_) Logger::RemoveProcessSink(sink_);
}

void LogRing::AttachToProcess() {
    if (attached_) return;
    Logger::AddProcessSink(sink_);
    attached_ = true;
}

std::vector<LogRing::Line> LogRing::Lines() const {
    return sink_->After(0);
}

std::vector<LogRing::Line> LogRing::LinesAfter(uint64_t number) const {
    return sink_->After(number);
}

size_t LogRing::capacity() const {
    return sink_->capacity();
}

bool LogRing::Passes(const Line& line, const bool shown[3], const std::string& filter) {
    // The level is used as an index, so its values must stay within 0 to 2.
    if (!shown[static_cast<int>(line.level)]) return false;
    if (filter.empty()) return true;
    auto contains = [&](const std::string& text) {
        return std::search(text.begin(), text.end(), filter.begin(), filter.end(),
                           [](char a, char b) {
                               // tolower is undefined for negative values other than EOF, which a
                               // plain char from UTF-8 text can be, hence the casts.
                               return std::tolower(static_cast<unsigned char>(a)) ==
                                      std::tolower(static_cast<unsigned char>(b));
                           }) != text.end();
    };
    return contains(line.text) || contains(line.world);
}

}  // namespace kestrow
