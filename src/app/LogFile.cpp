/*
 * Puts a size-rotated spdlog file behind a sink that flushes per message, and registers that sink
 * with the process-wide Logger for as long as the LogFile lives. An exception while opening ends
 * up as text in error_ instead of leaving the constructor.
 */
#include "app/LogFile.h"

#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

// The rotating file, flushed after each line: a server killed hard keeps its last words.
class FlushedFile : public spdlog::sinks::base_sink<std::mutex> {
  public:
    explicit FlushedFile(std::shared_ptr<spdlog::sinks::rotating_file_sink_st> file)
        : file_(std::move(file)) {}

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        file_->log(message);
        file_->flush();
    }
    void flush_() override { file_->flush(); }
    void set_pattern_(const std::string& pattern) override { file_->set_pattern(pattern); }
    void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override {
        file_->set_formatter(std::move(formatter));
    }

  private:
    // The _st sink has no lock of its own; base_sink's mutex, held around the underscore methods,
    // guards it.
    std::shared_ptr<spdlog::sinks::rotating_file_sink_st> file_;
};

}  // namespace

LogFile::LogFile(const std::filesystem::path& file, int maxMegabytes, int keptFiles) {
    try {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        // The cast comes before the multiplication, so 2048 megabytes and more do not overflow
        // int.
        auto rotating = std::make_shared<spdlog::sinks::rotating_file_sink_st>(
            file.string(), static_cast<size_t>(maxMegabytes) * 1024 * 1024,
            static_cast<size_t>(keptFiles));
        rotating->set_pattern("%Y-%m-%d %H:%M:%S.%e [%n] %l: %v");
        sink_ = std::make_shared<FlushedFile>(std::move(rotating));
        Logger::AddProcessSink(sink_);
    } catch (const std::exception& problem) {
        error_ = problem.what();
    }
}

LogFile::~LogFile() {
    // Null when opening threw, and then nothing was registered.
    if (sink_) Logger::RemoveProcessSink(sink_);
}

}  // namespace kestrow
