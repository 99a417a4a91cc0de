#pragma once
// A point in time as the database file stores it: 100-nanosecond ticks since
// 0001-01-01 00:00:00 UTC of the proleptic Gregorian calendar, in a bigint column.
#include <chrono>
#include <cstdint>

namespace kestrow {

struct DateTime {
    // Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;

    int64_t ticks = 0;

    auto operator<=>(const DateTime&) const = default;

    // The wall clock, not the world clock: these values outlive the process.
    static DateTime UtcNow();
    static DateTime FromSystemClock(std::chrono::system_clock::time_point time);
};

}  // namespace kestrow
