/*
 * Builds a store name by formatting the volume's first sector and the scan's start time into a
 * fixed 96-byte buffer and appending that to the engine prefix.
 */
#include "results/store_name.h"

#include <cstdio>

namespace korvane::results {

std::string MakeStoreName(std::string_view prefix, std::uint64_t firstSector,
                          const platform::SystemTime& startTime) {
    char suffix[96];
    std::snprintf(suffix, sizeof suffix, "%lld_%d%d%d%d%2d", static_cast<long long>(firstSector),
                  startTime.year, startTime.month, startTime.day, startTime.hour, startTime.minute);
    return std::string(prefix) + suffix;
}

}  // namespace korvane::results
