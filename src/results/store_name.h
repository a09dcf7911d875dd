#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_time.h"

namespace korvane::results {

// Which engine a store belongs to, as the start of its name; a resumed deep
// scan finds its stores again by these (CScanLog::FindStoreName).
inline constexpr std::string_view kQuickStorePrefix = "Fast_";
inline constexpr std::string_view kCarvingStorePrefix = "File_Type_";
inline constexpr std::string_view kFormattedFatStorePrefix = "Pro_Fat_";
inline constexpr std::string_view kFormattedNtfsStorePrefix = "Pro_Ntfs_";

// The prefix, the volume's first sector (as a signed number), "_", then the
// local year, month, day and hour run together and the minute padded with a
// space to two characters: "Fast_2048_2026121416 5".
std::string MakeStoreName(std::string_view prefix, std::uint64_t firstSector,
                          const platform::SystemTime& startTime);

}  // namespace korvane::results
