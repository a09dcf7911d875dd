// Directory sectors from hostile media, handed to the formatted-volume FAT
// engine as the deep scan hands them: the input is a small area of
// 512-byte sectors, the engine is opened on it, and each sector is
// examined in order, as a directory start when it begins with "." and "..",
// as another directory sector otherwise. The sweep must end, its tree must
// list no more than it stored, and every file must read back within its
// size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "fat/professional_fat_recovery.h"
#include "found_files_check.h"
#include "layout/fat_directory_entry.h"
#include "platform/block_reader.h"
#include "results/scan_log.h"
#include "scratch_scan_log.h"

namespace {

constexpr std::size_t kSectorBytes = 512;
constexpr std::size_t kLargestArea = 256 * kSectorBytes;

}  // namespace

// The engine's stores live in a scratch scan log, removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvane::fuzz::UseScratchScanLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    std::vector<std::uint8_t> area(data, data + std::min(size, kLargestArea));
    area.resize((area.size() + kSectorBytes - 1) / kSectorBytes * kSectorBytes);
    fat::CProfessionalFatRecovery engine;
    engine.SetScanFolder(fuzz::ScratchScanFolder());
    if (engine.OpenReader(std::make_unique<platform::MemoryBlockReader>(area), 1) != 0 ||
        engine.BeginSweep("") != 0) {
        std::abort();
    }
    engine.ReadBootSector();
    for (std::size_t sector = 0; sector * kSectorBytes < area.size(); ++sector) {
        const std::span<const std::uint8_t> bytes =
            std::span(area).subspan(sector * kSectorBytes, kSectorBytes);
        if (fat::IsDotPair(bytes)) {
            engine.ExamineDirectoryStart(bytes, sector);
        } else {
            engine.ExamineDirectorySector(bytes, sector);
        }
    }
    if (engine.FinishSweep() != 0) std::abort();
    fuzz::CheckFoundFiles(engine);
    std::vector<results::ScanItem> root;
    engine.ListChildren(nullptr, 0, root);
    if (root.size() > engine.GetItemCount()) std::abort();
    return 0;
}
