/*
 * A background thread waits on the descriptor and a wake pipe together, cuts the bytes into lines
 * and pushes them to a queue guarded by a mutex. An atomic flag mirrors whether the queue holds
 * anything, so Take can return early without locking. Destruction writes to the pipe, joins the
 * thread and only then closes the pipe.
 */
#include "platform/engine/LineReader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kestrow {

LineReader::LineReader(int fd) : fd_(fd) {
    if (fd_ < 0) return;  // lines come only through Push
    if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Read(); });
}

LineReader::~LineReader() {
    if (wake_[1] >= 0) {
        const char stop = 1;
        [[maybe_unused]] ssize_t written = ::write(wake_[1], &stop, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

bool LineReader::Readable(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    if (S_ISFIFO(info.st_mode)) return true;
    // A terminal in the background would stop the whole process at the first read.
    return ::isatty(fd) && ::tcgetpgrp(fd) == ::getpgrp();
}

bool LineReader::Take(std::vector<std::string>& out) {
    if (!pending_.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(mutex_);
    for (std::string& line : queue_)
        out.push_back(std::move(line));
    queue_.clear();
    // Cleared while the lock is held: a Push slipping in between would have its flag wiped and its
    // line left unseen until the next Push.
    pending_.store(false, std::memory_order_release);
    return true;
}

void LineReader::Push(std::string line) {
    {
        std::lock_guard lock(mutex_);
        // When the queue is full the new line is dropped and the older ones stay.
        if (queue_.size() >= kMaxQueuedLines) return;
        queue_.push_back(std::move(line));
        pending_.store(true, std::memory_order_release);
    }
    arrived_.notify_all();
}

bool LineReader::AwaitLine(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [this] { return !queue_.empty() || ended_.load(); });
    return !queue_.empty();
}

void LineReader::Read() {
    // A terminal taken to the background answers EIO instead of stopping the process.
    std::signal(SIGTTIN, SIG_IGN);
    char bytes[1024];
    for (;;) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(waits, wake_[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        // A stop request wins over input that is ready too. With no pipe the second entry is not
        // polled and its revents stays 0.
        if (ready < 0 || (waits[1].revents & POLLIN)) break;
        const ssize_t count = ::read(fd_, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count < 0 && errno == EIO) {
            // In the background: look again in a second, or stop when asked.
            pollfd wake{wake_[0], POLLIN, 0};
            if (::poll(&wake, 1, 1000) != 0) break;
            continue;
        }
        // Zero is the end of the input; a closed pipe wakes the poll even with nothing to read.
        if (count <= 0) break;
        Split(bytes, static_cast<size_t>(count));
    }
    // Last text without a newline still counts as a line.
    if (!partial_.empty()) Push(std::move(partial_));
    {
        // Without the lock, the change could fall between AwaitLine's test and its sleep, and the
        // wake-up would be missed.
        std::lock_guard lock(mutex_);
        ended_.store(true);
    }
    arrived_.notify_all();
}

void LineReader::Split(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
            Push(std::move(partial_));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // line.
            partial_.clear();
        } else if (partial_.size() < kMaxLineBytes) {
            partial_ += c;
        }
    }
}

}  // namespace kestrow
