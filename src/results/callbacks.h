#pragma once

#include <cstdint>

#include "platform/errors.h"

namespace korvane::results {

// Defined with the other results, so that the disk layer's copy can answer
// it too.
using platform::RECOVERY_CANCELLED;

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
