#pragma once

#include <cstdint>
#include <span>

#include "platform/file_time.h"

namespace korvane::fat {

// The times of a 32-byte directory entry as FILETIMEs. Volumes store local
// time and the values are not shifted to UTC. Fields that form no valid
// date (month 0, day 0, 30 February, hour 24 and the like) give 0.

// Date at 16, time at 14, and the fine byte at 13: hundredths of a second,
// where values above 100 carry whole seconds (150 adds one second and 50
// milliseconds); milliseconds are kept to tens.
platform::FileTime CreationTime(std::span<const std::uint8_t> entry);
// Date at 18, at midnight.
platform::FileTime AccessTime(std::span<const std::uint8_t> entry);
// Date at 24 and time at 22.
platform::FileTime WriteTime(std::span<const std::uint8_t> entry);

}  // namespace korvane::fat
