#pragma once

#include <cstdint>

namespace korvane::results {

// What a user-interface callback returns once the user confirmed a stop;
// every operation stopped by it hands it back unchanged.
inline constexpr std::int32_t RECOVERY_CANCELLED = -9527;

// Progress callbacks answer 0 to go on and anything else to stop. The
// context is whatever the caller registered with them.
using ScanProgressCallback = int (*)(void* context, int step, int weight, int secondsLeft,
                                     std::uint64_t sectorsDone, std::uint64_t sectorsTotal,
                                     std::uint64_t filesFound, int reserved);
using FileProgressCallback = int (*)(void* context, int percent, int hundred, int systemError,
                                     const char* destinationPath);
using PreviewProgressCallback = int (*)(void* context, int percent, int systemError);
using ListProgressCallback = int (*)(void* context, int percent, int zero);

}  // namespace korvane::results
