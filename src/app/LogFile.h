#pragma once
// The operator's log file: every line the console shows, from every world of the
// process, with its date, written through as it comes (an operator tails it) and
// rotated by size so a long-running server never fills its disk.
#include <filesystem>
#include <memory>
#include <string>

#include <spdlog/sinks/sink.h>

namespace kestrow {

class LogFile {
  public:
    // Opens (or goes on with) the file; `error` says why not when it cannot.
    LogFile(const std::filesystem::path& file, int maxMegabytes, int keptFiles);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool open() const { return sink_ != nullptr; }
    const std::string& error() const { return error_; }

  private:
    std::shared_ptr<spdlog::sinks::sink> sink_;
    std::string error_;
};

}  // namespace kestrow
