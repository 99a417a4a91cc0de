#pragma once
// `kestrow --bots N [--first K] --connect HOST[:PORT]`: N scripted players in one
// process (accounts botK and on), each its own headless client world, for load
// and soak tests of a server. Prints how many of them are in the world when that
// changes, and every 10 s.
//
// The bots start in waves of at most loginWave logins at a time: a server
// closes connections from one address that have not logged in beyond its
// bound (32 by default), and a whole swarm comes from one address. Every bot
// process of the machine also shares loginSlots login slots (LoginSlots), so
// several swarms against one server keep below the bound together.
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/LaunchOptions.h"
#include "app/LoginSlots.h"

namespace kestrow {

class BotSwarm {
  public:
    explicit BotSwarm(const LaunchOptions& options);

    // Runs until SIGINT or SIGTERM; returns the process's exit code.
    int Run();
    // Logins under way at once, at most; below the server's bound per address.
    static constexpr int kDefaultLoginWave = 16;
    int loginWave = kDefaultLoginWave;
    // Logins under way at once from all the swarms of this machine, at most,
    // and the folder of their slots (empty: the user's runtime folder).
    int loginSlots = LoginSlots::kDefaultSlots;
    std::filesystem::path loginSlotFolder;

    // Makes the bots and starts the first wave of logins; false when one cannot start.
    bool Start();
    // Starts the next bots while fewer than loginWave are logging in, then one
    // frame of every started bot. False when a bot cannot start.
    bool Step(float dt);
    // Bots whose login has been started (the rest wait for their wave).
    int started() const { return started_; }
    int inWorld() const;
    const std::vector<std::unique_ptr<Bot>>& bots() const { return bots_; }
    // HOST[:PORT] into its parts; the port stays `port` when none is given.
    static bool ParseAddress(const std::string& text, std::string& host, int& port);

  private:
    LaunchOptions options_;
    bool StartWave();

    std::vector<std::unique_ptr<Bot>> bots_;
    int started_ = 0;
};

}  // namespace kestrow
