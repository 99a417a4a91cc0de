#pragma once
// What the bot swarm prints about itself: how many bots are in the world, as
// soon as that changes and otherwise every `interval` seconds, so a quiet
// swarm says a line now and then instead of one a second.
#include <optional>
#include <string>

namespace kestrow {

class BotCountReport {
  public:
    explicit BotCountReport(double interval = 10) : interval_(interval) {}
    // The line to print at `now` (seconds), or nothing.
    std::optional<std::string> Next(int inWorld, size_t total, double now);

  private:
    double interval_;
    int lastCount_ = -1;
    double lastPrinted_ = 0;
};

}  // namespace kestrow
