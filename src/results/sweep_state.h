#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "results/scan_log.h"

namespace korvane::results {

// The file beside a deep scan's result stores that says how far its sweep
// got and how many records each sweeping store held at that moment. The
// stores are appended to all the time, while the position is saved now and
// then: a scan resumed after a kill cuts each store back to its count, so
// that what was found after the last save is found again exactly once.
//
// It is replaced in one step before the catalogue is saved, so it is never
// older than the catalogue's entry; the scan resumes from it.
inline constexpr std::string_view kSweepStateFileName = "SweepState";

// The formatted FAT, formatted NTFS and carving stores, in this order.
inline constexpr std::size_t kSweepStoreCount = 3;

struct SweepState {
    ScanProgress progress;
    std::array<std::uint32_t, kSweepStoreCount> storeCounts{};
    // The absolute sector after the last carved file: a scan resumed inside
    // it does not carve its inner sectors as files of their own. 0 in a
    // state saved before it was kept.
    std::uint64_t carvedEnd = 0;
};

// 0 or the error of writing; the old file is kept on an error.
Status SaveSweepState(const std::string& scanFolder, const SweepState& state);
// None when the folder holds no such file or it is not one (a scan saved
// before the file existed resumes from its catalogue entry alone).
std::optional<SweepState> LoadSweepState(const std::string& scanFolder);

}  // namespace korvane::results
