/*
 * Remembers the last count and time it reported; the count starts at -1, so the first call gives a
 * line even for zero bots.
 */
#include "app/BotCountReport.h"

namespace kestrow {

std::optional<std::string> BotCountReport::Next(int inWorld, size_t total, double now) {
    if (inWorld == lastCount_ && now - lastPrinted_ < interval_) return std::nullopt;
    lastCount_ = inWorld;
    lastPrinted_ = now;
    return "bots: " + std::to_string(inWorld) + " of " + std::to_string(total) + " in the world";
}

}  // namespace kestrow
