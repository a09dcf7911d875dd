#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace korvane::platform {

// Times are kept as the FILETIME of the on-disk formats: 100-nanosecond
// intervals since 1 January 1601, UTC.
using FileTime = std::uint64_t;

inline constexpr FileTime kUnixEpochAsFileTime = 116444736000000000ULL;
inline constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000ULL;

// A broken-down calendar time.
struct SystemTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

FileTime FileTimeFromUnix(std::int64_t seconds, std::uint32_t nanoseconds = 0);

// Converts without any time-zone adjustment. Fails for values of 2^63 and
// above: they lie tens of thousands of years ahead, so such a stamp is
// damaged and gives no date rather than a made-up one.
bool FileTimeToSystemTime(FileTime time, SystemTime& out);
// The inverse, for fixed test dates and parsed times; fails for dates before
// 1601 and for out-of-range fields.
bool SystemTimeToFileTime(const SystemTime& time, FileTime& out);

SystemTime LocalTimeNow();

// Milliseconds of a monotonic clock, for elapsed-time estimates.
std::uint64_t TickCount();

// Last-write time of a file.
Status FileModificationTime(const std::string& path, FileTime& time);

}  // namespace korvane::platform
