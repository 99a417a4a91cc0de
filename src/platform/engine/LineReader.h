#pragma once
// Lines arriving on a file descriptor (a server's standard input: an operator's terminal
// or a pipe from a script), read on a thread of their own and queued whole. The frame
// takes them when it likes: finding the queue empty costs one atomic load and no lock,
// so polling every frame costs the frame nothing. The thread never touches anything but
// the queue; what a line means is for the caller to decide on its own thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrow {

class LineReader {
  public:
    static constexpr size_t kMaxLineBytes = 4096;  // the rest of a longer line is dropped
    static constexpr size_t kMaxQueuedLines = 1000;

    // Reads `fd` until its end or until destroyed; does not close it. Below 0: no
    // thread, only the lines pushed.
    explicit LineReader(int fd);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Standard input worth reading for commands: a terminal this process owns the
    // foreground of, or a pipe (not /dev/null, not a file).
    static bool Readable(int fd);

    // Moves the queued lines, oldest first, to the end of `out`; false when there were none.
    bool Take(std::vector<std::string>& out);
    // Blocks until a line is queued, the descriptor ended or `timeout` passed; whether a
    // line is queued. For a caller that handed lines to the other end and must see them
    // (a test's pipe), not for the frame.
    bool AwaitLine(std::chrono::milliseconds timeout);
    // Queues a line as if it had been read.
    void Push(std::string line);
    // The descriptor reached its end (the pipe's writer closed it).
    bool ended() const { return ended_.load(); }

  private:
    void Read();
    void Split(const char* bytes, size_t count);

    int fd_;
    int wake_[2] = {-1, -1};  // written to stop the thread's wait at once
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> queue_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> ended_{false};
    std::string partial_;  // the thread's: the line being read
    std::thread thread_;
};

}  // namespace kestrow
