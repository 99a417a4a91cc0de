/*
 * Runs many bot clients from one loop. Start parses the address and makes all the bots at once,
 * but logins begin in waves: each Step first tops up the logins under way, then advances the bots
 * already started. started_ is the border between the two groups, as bots are started in index
 * order and those at or beyond it are not stepped.
 */
#include "app/BotSwarm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/BotCountReport.h"
#include "app/FramePacer.h"
#include "app/ShutdownSignal.h"
#include "platform/engine/Logger.h"

namespace kestrow {

BotSwarm::BotSwarm(const LaunchOptions& options) : options_(options) {}

bool BotSwarm::ParseAddress(const std::string& text, std::string& host, int& port) {
    const size_t colon = text.rfind(':');
    // Without a colon, substr takes the whole text as the host, and the caller's port stays as it
    // was.
    host = text.substr(0, colon);
    if (host.empty()) return false;
    if (colon == std::string::npos) return true;
    const std::string digits = text.substr(colon + 1);
    // Five digits at most keep stoi within range; 99999 passes here and is refused by the range
    // check below, after port has been overwritten.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port >= 1 && port <= 65535;
}

bool BotSwarm::Start() {
    BotOptions bot;
    bot.port = options_.port;
    bot.level = options_.level;
    bot.dataFolder = options_.dataDir;
    if (!ParseAddress(options_.connectAddress, bot.address, bot.port)) {
        Logger::Process().Error("--connect " + options_.connectAddress + " is not HOST[:PORT]");
        return false;
    }
    bot.loginSlots =
        std::make_shared<LoginSlots>(bot.address, bot.port, loginSlots, loginSlotFolder);
    for (int i = 0; i < options_.bots; ++i)
        bots_.push_back(std::make_unique<Bot>(options_.firstBot + i, bot));
    return StartWave();
}

bool BotSwarm::StartWave() {
    // Counted afresh from the bots each time, so a login that is no longer under way makes room
    // for another. With a wave of 16 and 10 logging in, up to 6 more start; a wave of zero or less
    // still lets one through.
    int loggingIn = 0;
    for (int i = 0; i < started_; ++i)
        loggingIn += bots_[static_cast<size_t>(i)]->loggingIn() ? 1 : 0;
    for (; started_ < static_cast<int>(bots_.size()) && loggingIn < std::max(1, loginWave);
         ++started_, ++loggingIn)
        if (!bots_[static_cast<size_t>(started_)]->Start()) return false;
    return true;
}

bool BotSwarm::Step(float dt) {
    if (!StartWave()) return false;
    for (int i = 0; i < started_; ++i)
        bots_[static_cast<size_t>(i)]->Step(dt);
    return true;
}

int BotSwarm::inWorld() const {
    int count = 0;
    for (auto& bot : bots_)
        count += bot->inWorld() ? 1 : 0;
    return count;
}

int BotSwarm::Run() {
    ShutdownSignal::Install();
    if (!Start()) return 1;
    FramePacer pacer(options_.frameRate);
    BotCountReport report;
    const auto start = std::chrono::steady_clock::now();
    while (!ShutdownSignal::Requested()) {
        if (!Step(pacer.NextDelta())) return 1;
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (auto line = report.Next(inWorld(), bots_.size(), now)) {
            std::printf("%s\n", line->c_str());
            // Shows the line at once even when the output goes to a pipe or a file, where it would
            // otherwise sit in the buffer.
            std::fflush(stdout);
        }
        pacer.Wait();
    }
    bots_.clear();
    return 0;
}

}  // namespace kestrow
