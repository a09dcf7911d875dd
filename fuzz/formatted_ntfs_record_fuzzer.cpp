// FILE records found anywhere on a hostile area, handed to the
// formatted-volume NTFS engine as the deep scan does: the input is the
// area itself (at most 64 sectors of 512 bytes). Every sector goes to the
// engine as a found record, then the folder pass runs. Placing records,
// estimating clusters, walking parent chains and reading the found files
// back must end and stay inside the area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "found_files_check.h"
#include "ntfs/professional_ntfs_recovery.h"
#include "platform/block_reader.h"
#include "scratch_scan_log.h"

// The engine's stores live in a scratch scan log, removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvane::fuzz::UseScratchScanLog();
    return 0;
}

namespace {

constexpr std::size_t kSectorBytes = 512;
constexpr std::size_t kMostSectors = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    const std::size_t sectors =
        std::clamp<std::size_t>((size + kSectorBytes - 1) / kSectorBytes, 2, kMostSectors);
    std::vector<std::uint8_t> area(sectors * kSectorBytes, 0);
    std::copy_n(data, std::min(size, area.size()), area.begin());
    ntfs::CProfessionalNtfsRecovery engine;
    engine.SetScanFolder(fuzz::ScratchScanFolder());
    if (engine.OpenReader(std::make_unique<platform::MemoryBlockReader>(area), 1) != 0 ||
        engine.OpenFormattedStore("") != 0) {
        std::abort();
    }
    for (std::size_t sector = 0; sector < sectors; ++sector) {
        // An exact-size copy of the rest of the area, so that the
        // sanitizer sees any read past it.
        const std::vector<std::uint8_t> record(area.begin() + sector * kSectorBytes, area.end());
        engine.ProcessFoundRecord(record, sector, ntfs::CProfessionalNtfsRecovery::kFoundRecords,
                                  0);
    }
    engine.ResolveFolders();
    if (engine.SectorsPerCluster() == 0 || engine.SectorsPerCluster() > 4096) std::abort();
    fuzz::CheckFoundFiles(engine);
    return 0;
}
