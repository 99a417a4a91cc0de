/*
 * Gives each logger an spdlog logger under its own name, all feeding one shared distributing sink.
 * Info, Warning and Error go through Write, which holds the logger's lock shared; changing that
 * logger's own sinks takes it exclusively. Process-wide sinks join the shared sink instead, so
 * they also reach loggers that already exist.
 */
#include "platform/engine/Logger.h"

#include <algorithm>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace kestrow {

namespace {

// All worlds share one sink so their lines interleave in order: the console, and the
// process's other outputs (a log file) that AddProcessSink hands it.
std::shared_ptr<spdlog::sinks::dist_sink_mt> ConsoleSink() {
    static auto sink = [] {
        auto s = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        s->set_pattern("%H:%M:%S.%e [%n] %^%l%$: %v");
        // Read once, when the sink is first needed. Only the console sink is turned off, so sinks
        // from AddProcessSink still receive every line.
        if (const char* quiet = std::getenv("KESTROW_QUIET_LOG"); quiet && *quiet == '1')
            s->set_level(spdlog::level::off);
        auto shared = std::make_shared<spdlog::sinks::dist_sink_mt>();
        shared->add_sink(std::move(s));
        return shared;
    }();
    return sink;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

Logger::Logger(std::string name)
    : name_(std::move(name)), logger_(std::make_shared<spdlog::logger>(name_, ConsoleSink())) {
    logger_->set_level(spdlog::level::info);
    // Info lines may wait in a sink's buffer; a warning or error pushes them out with it.
    logger_->flush_on(spdlog::level::warn);
}

void Logger::Info(std::string_view text) const {
    Write(LogLevel::Info, text);
}
void Logger::Warning(std::string_view text) const {
    Write(LogLevel::Warning, text);
}
void Logger::Error(std::string_view text) const {
    Write(LogLevel::Error, text);
}

void Logger::Write(LogLevel level, std::string_view text) const {
    std::shared_lock lock(sinks_);
    // The text is an argument, not the format string, so braces in it are printed as they are.
    logger_->log(ToSpd(level), "{}", text);
}

void Logger::AddSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    std::unique_lock lock(sinks_);
    logger_->sinks().push_back(std::move(sink));
}

void Logger::RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    std::unique_lock lock(sinks_);
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Logger::AddProcessSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    ConsoleSink()->add_sink(std::move(sink));
}

void Logger::RemoveProcessSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    ConsoleSink()->remove_sink(sink);
}

Logger& Logger::Process() {
    static Logger process("kestrow");
    return process;
}

}  // namespace kestrow
