/*
 * Rescales a system clock time to 100 ns units and shifts it by the epoch offset.
 */
#include "persistence/DateTime.h"

namespace kestrow {

DateTime DateTime::UtcNow() {
    return FromSystemClock(std::chrono::system_clock::now());
}

DateTime DateTime::FromSystemClock(std::chrono::system_clock::time_point time) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    auto sinceEpoch = std::chrono::duration_cast<Ticks>(time.time_since_epoch());
    // One second after 1970 begins adds 10,000,000.
    return DateTime{kUnixEpochTicks + sinceEpoch.count()};
}

}  // namespace kestrow
