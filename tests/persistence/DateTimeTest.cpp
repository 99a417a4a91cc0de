/*
 * Compares the tick counts made from system clock times with fixed values.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "persistence/DateTime.h"

using namespace kestrow;

// Ticks of 100 ns since 0001-01-01 UTC, the values other tools read from the file.
TEST(DateTime, CountsTicksFromTheFirstOfJanuaryOfTheYearOne) {
    using namespace std::chrono;
    struct Case {
        sys_days day;
        int64_t ticks;
    };
    // The 1900 case lies before the system clock's zero of 1970, so the conversion also gets a
    // negative duration.
    const Case cases[] = {
        {sys_days(1970y / January / 1), 621355968000000000},
        {sys_days(2000y / January / 1), 630822816000000000},
        {sys_days(1900y / March / 1), 599317056000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::FromSystemClock(c.day).ticks, c.ticks);
    // One microsecond is 10 ticks, so the count ends in 010 where midnight ends in 000.
    EXPECT_EQ(DateTime::FromSystemClock(sys_days(2000y / January / 1) + microseconds(1)).ticks,
              630822816000000010);
}
