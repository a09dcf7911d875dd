/*
 * Checks conversion between file times, built from Unix seconds by FileTimeFromUnix, and the
 * calendar form. It covers the range limits and the calendar rules for leap days and month
 * lengths.
 */
#include "platform/file_time.h"

#include <gtest/gtest.h>

namespace korvane::platform {
namespace {

TEST(FileTime, ConvertsToCalendarTime) {
    SystemTime time;
    ASSERT_TRUE(FileTimeToSystemTime(FileTimeFromUnix(1577836805), time));  // 2020-01-01 00:00:05
    EXPECT_EQ(time.year, 2020);
    EXPECT_EQ(time.month, 1);
    EXPECT_EQ(time.day, 1);
    EXPECT_EQ(time.second, 5);

    // The leap day of 2004 and the first instant of the epoch.
    ASSERT_TRUE(FileTimeToSystemTime(FileTimeFromUnix(1078012800 + 3600), time));
    EXPECT_EQ(time.month, 2);
    EXPECT_EQ(time.day, 29);
    EXPECT_EQ(time.hour, 1);
    // File time 0 is the start of its own epoch, which falls in 1601.
    ASSERT_TRUE(FileTimeToSystemTime(0, time));
    EXPECT_EQ(time.year, 1601);
}

TEST(FileTime, RefusesValuesWithTheTopBitSet) {
    SystemTime time;
    // A value of 0x8000000000000000 or more is refused. The largest value allowed,
    // 0x7FFFFFFFFFFFFFFF, lands in year 30828.
    EXPECT_FALSE(FileTimeToSystemTime(0x8000000000000000ULL, time));
    EXPECT_TRUE(FileTimeToSystemTime(0x7FFFFFFFFFFFFFFFULL, time));
    EXPECT_EQ(time.year, 30828);
}

TEST(FileTime, RoundTripsThroughCalendarTime) {
    for (const FileTime original :
         {FileTime{0}, FileTimeFromUnix(951782400), FileTimeFromUnix(4102444799),
          FileTime{125911584000000000ULL + 1230000}}) {
        SystemTime calendar;
        FileTime back = 0;
        ASSERT_TRUE(FileTimeToSystemTime(original, calendar));
        ASSERT_TRUE(SystemTimeToFileTime(calendar, back));
        // The calendar form drops anything below 10000 ticks, so the result is the original
        // rounded down to a multiple of 10000. The last value adds 1230000, which is already a
        // multiple, so it comes back whole.
        EXPECT_EQ(back, original / 10000 * 10000);
    }
    FileTime out;
    EXPECT_FALSE(SystemTimeToFileTime({1600, 12, 31, 0, 0, 0, 0}, out));
    EXPECT_FALSE(SystemTimeToFileTime({2020, 13, 1, 0, 0, 0, 0}, out));
}

TEST(FileTime, RefusesDaysTheMonthDoesNotHave) {
    FileTime out;
    EXPECT_TRUE(SystemTimeToFileTime({2020, 2, 29, 0, 0, 0, 0}, out));
    EXPECT_FALSE(SystemTimeToFileTime({2021, 2, 29, 0, 0, 0, 0}, out));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February. 2000 is divisible by 400,
    // so it does.
    EXPECT_FALSE(SystemTimeToFileTime({1900, 2, 29, 0, 0, 0, 0}, out));
    EXPECT_TRUE(SystemTimeToFileTime({2000, 2, 29, 0, 0, 0, 0}, out));
    EXPECT_FALSE(SystemTimeToFileTime({2021, 4, 31, 0, 0, 0, 0}, out));
}

}  // namespace
}  // namespace korvane::platform
