#pragma once
// `kestrow --bots N [--first K] --connect HOST[:PORT]`: N scripted players in one
// process (accounts botK and on), each its own headless client world, for load
// and soak tests of a server. Prints how many of them are in the world when that
// changes, and every 10 s.
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/LaunchOptions.h"

namespace kestrow {

class BotSwarm {
  public:
    explicit BotSwarm(const LaunchOptions& options);

    // Runs until SIGINT or SIGTERM; returns the process's exit code.
    int Run();
    // Makes the bots and starts their logins; false when one cannot start.
    bool Start();
    // One frame of every bot.
    void Step(float dt);
    int inWorld() const;
    const std::vector<std::unique_ptr<Bot>>& bots() const { return bots_; }
    // HOST[:PORT] into its parts; the port stays `port` when none is given.
    static bool ParseAddress(const std::string& text, std::string& host, int& port);

  private:
    LaunchOptions options_;
    std::vector<std::unique_ptr<Bot>> bots_;
};

}  // namespace kestrow
