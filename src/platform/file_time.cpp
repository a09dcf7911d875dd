/*
 * Converts between counts of 100-nanosecond ticks since 1601, Unix time and broken-down calendar
 * times. Both directions go through a day count since 1970 from the civil-calendar routines,
 * shifted by kDaysFrom1601To1970, then split into or built from seconds of the day and the ticks
 * within a second. LocalTimeNow, TickCount and FileModificationTime supply the current time, a
 * monotonic millisecond count and file times in these formats.
 */
#include "platform/file_time.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>

namespace korvane::platform {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard
// Hinnant's civil calendar algorithms).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Counting years from March puts the leap day last, so January and February belong to the year
    // before: 2024-02-29 becomes day 365 of year 2023.
    year -= month <= 2;
    // Floors negative years so that eras of 400 years, each 146097 days long, start at multiples
    // of 400.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 gives 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

// 369 years of 365 days plus 89 leap days (1700, 1800 and 1900 are not leap years): 134685 + 89.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Gregorian rule: 1900 has a 28-day February, 2000 a 29-day one.
    return month == 2 && leap ? 29 : kDays[month - 1];
}
constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

FileTime FileTimeFromUnix(std::int64_t seconds, std::uint32_t nanoseconds) {
    // Nanoseconds are truncated to whole ticks: 250 ns adds 2 ticks and the remaining 50 ns are
    // dropped.
    return kUnixEpochAsFileTime + static_cast<std::uint64_t>(seconds) * kFileTimeTicksPerSecond +
           nanoseconds / 100;
}

bool FileTimeToSystemTime(FileTime time, SystemTime& out) {
    // Tick counts with the top bit set are refused as out of range.
    if (time >= 0x8000000000000000ULL) return false;
    const std::uint64_t totalSeconds = time / kFileTimeTicksPerSecond;
    const auto days = static_cast<std::int64_t>(totalSeconds / kSecondsPerDay);
    const auto secondOfDay = static_cast<int>(totalSeconds % kSecondsPerDay);
    // Days since 1601 become days since 1970 for CivilFromDays: exactly kDaysFrom1601To1970 days
    // gives 1970-01-01.
    CivilFromDays(days - kDaysFrom1601To1970, out.year, out.month, out.day);
    out.hour = secondOfDay / 3600;
    out.minute = secondOfDay / 60 % 60;
    out.second = secondOfDay % 60;
    // The ticks within the second, in units of 10000 ticks, give the milliseconds; finer digits
    // are dropped.
    out.milliseconds = static_cast<int>(time % kFileTimeTicksPerSecond / 10000);
    return true;
}

bool SystemTimeToFileTime(const SystemTime& time, FileTime& out) {
    // Each field is range-checked, the day against its month's length too, so 2023-02-29 is
    // refused rather than rolled into March.
    if (time.year < 1601 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 ||
        time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59 ||
        time.milliseconds < 0 || time.milliseconds > 999) {
        return false;
    }
    const std::int64_t days = DaysFromCivil(time.year, static_cast<unsigned>(time.month),
                                            static_cast<unsigned>(time.day)) +
                              kDaysFrom1601To1970;
    const std::int64_t seconds =
        days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
    out = static_cast<FileTime>(seconds) * kFileTimeTicksPerSecond +
          static_cast<FileTime>(time.milliseconds) * 10000;
    return true;
}

SystemTime LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct rather than a shared one, so concurrent calls cannot
    // overwrite each other's result.
    std::tm local{};
    ::localtime_r(&now, &local);
    // time() counts whole seconds, hence milliseconds 0.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            0};
}

std::uint64_t TickCount() {
    // The steady clock never runs backwards but its starting point is unspecified, so only the
    // difference between two calls means anything.
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

Status FileModificationTime(const std::string& path, FileTime& time) {
    struct stat status {};
    // stat follows symbolic links, so a link reports its target's modification time.
    if (::stat(path.c_str(), &status) != 0) return LastErrorStatus();
    time =
        FileTimeFromUnix(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec));
    return kSuccess;
}

}  // namespace korvane::platform
