#pragma once
// One world's log: information, warning and error lines, written to the console
// and to any sinks a test attaches. Each world has its own logger so that a
// test running a server and two clients in one process can tell their lines apart.
// Safe from several threads: a worker (the database writer) logs while the frame
// thread may attach or detach a sink.
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

#include <spdlog/logger.h>

namespace kestrow {

enum class LogLevel { Info, Warning, Error };

class Logger {
  public:
    explicit Logger(std::string name);

    void Info(std::string_view text) const;
    void Warning(std::string_view text) const;
    void Error(std::string_view text) const;
    void Write(LogLevel level, std::string_view text) const;

    void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);
    void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
    const std::string& name() const { return name_; }

    // Every line of every world's log (and of the process's) goes to this sink as well
    // as to the console, from now on: a log file. The sink keeps its own pattern.
    static void AddProcessSink(std::shared_ptr<spdlog::sinks::sink> sink);
    static void RemoveProcessSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

    // The process's own log, for code that lives outside any world
    // (definition registries, the command line).
    static Logger& Process();

  private:
    std::string name_;
    std::shared_ptr<spdlog::logger> logger_;
    // spdlog's loggers are safe to log from many threads, but not while their sink
    // list changes; every sink itself locks (the _mt sinks, LogCapture).
    mutable std::shared_mutex sinks_;
};

}  // namespace kestrow
