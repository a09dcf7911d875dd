#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "deep/professional_recovery.h"

namespace korvane::deep::test {

// One call of the scan-progress callback.
struct ProgressCall {
    int step = 0;
    int weight = 0;
    std::uint64_t sectorsDone = 0;
    std::uint64_t sectorsTotal = 0;
};

// Records every progress call; stops the scan at the first call for which
// stopWhen holds.
struct ProgressLog {
    std::vector<ProgressCall> calls;
    std::function<bool(const ProgressCall&)> stopWhen;
};

// A deep-scan engine made by the factory (with the quick engine of what the
// image holds) on an image; a scan saved for it earlier is resumed only
// when asked.
std::unique_ptr<CProfessionalRecovery> OpenDeepScan(const std::string& imagePath,
                                                    bool resume = false);
// The same on a sector range of a disk of the disk table.
std::unique_ptr<CProfessionalRecovery> OpenDeepScan(std::uint32_t diskNumber,
                                                    std::uint64_t firstSector,
                                                    std::uint64_t sectorCount);
// Scans with the log's callback; the scan's result.
platform::Status RunDeepScan(CProfessionalRecovery& engine, ProgressLog& log);

// What tells one found item from another across runs.
using ItemKey = std::tuple<std::uint32_t, std::string, std::uint64_t, std::uint64_t>;
ItemKey KeyOf(const results::ScanItem& item);  // kind, name, size, entry sector
std::multiset<ItemKey> TypeListKeys(CProfessionalRecovery& engine);
// Every item of the folder trees, folders included.
std::multiset<ItemKey> TreeKeys(CProfessionalRecovery& engine);

// A copy of a fixture under a folder, so that its saved scans are its own.
std::string CopyFixture(const std::string& name, const std::string& folder);

}  // namespace korvane::deep::test
