#pragma once
// What the benchmarks that fork a server and bot processes share: pipes that
// carry one line of figures each, the 20 ms pace of a frame, a forked server
// that answers "port P" first, and a bot process that logs its bots in a wave
// at a time and steps them until SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Bot.h"

namespace kestrow::bench {

using Clock = std::chrono::steady_clock;

inline void WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

inline std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

// Sleeps away what is left of a 20 ms frame that began at `start`.
inline void Pace(Clock::time_point start) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(20000));
}

// The number after `name` in a line of "name value" pairs, or -1.
inline double Field(const std::string& line, const std::string& name) {
    std::istringstream in(line);
    for (std::string word; in >> word;)
        if (word == name) {
            double value = 0;
            in >> value;
            return value;
        }
    return -1;
}

// Forks `run(out)`, which writes "port P\n" to `out` once it listens and its
// figures later. Returns the port (0 when it did not start); `pid` and `pipe`
// (the read end, for the figures) are the caller's to wait for and close.
inline uint16_t ForkServer(const std::function<void(int out)>& run, pid_t& pid, int& pipe) {
    int ends[2];
    if (::pipe(ends) != 0) return 0;
    pid = fork();
    if (pid == 0) {
        close(ends[0]);
        run(ends[1]);
        _exit(0);
    }
    close(ends[1]);
    pipe = ends[0];
    std::string first;
    for (char c = 0; ::read(pipe, &c, 1) == 1 && c != '\n';)
        first += c;
    return static_cast<uint16_t>(Field(first, "port"));
}

inline std::atomic<bool> stopBotWaves{false};

// In a forked bot process: bots first..first+count-1 in waves of `wave` logins,
// one frame of each every 20 ms until SIGTERM. Returns them for a last report.
inline std::vector<std::unique_ptr<Bot>> RunBotWaves(int first, int count, uint16_t port,
                                                     const std::filesystem::path& data, int wave,
                                                     float frame) {
    signal(SIGTERM, [](int) { stopBotWaves = true; });
    BotOptions options;
    options.port = port;
    options.dataFolder = data;
    options.chatInterval = 0;
    std::vector<std::unique_ptr<Bot>> bots;
    int started = 0;
    while (!stopBotWaves) {
        const auto start = Clock::now();
        int loggingIn = 0;
        for (auto& bot : bots)
            loggingIn += bot->inWorld() ? 0 : 1;
        for (; started < count && loggingIn < wave; ++started, ++loggingIn) {
            bots.push_back(std::make_unique<Bot>(first + started, options));
            if (!bots.back()->Start()) _exit(3);
        }
        for (auto& bot : bots)
            bot->Step(frame);
        Pace(start);
    }
    return bots;
}

}  // namespace kestrow::bench
