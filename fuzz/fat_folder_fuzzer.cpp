// Directory clusters and FATs from hostile media, walked by the quick FAT
// scan over a buffer-backed device: the input is the FAT of a small FAT32
// volume (its first 256 bytes, 64 entries) followed by its data clusters,
// the root directory first. The walk must end, read nothing past the
// volume, and every file it finds must read back within its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fat/fast_fat_recovery.h"
#include "found_files_check.h"
#include "platform/block_reader.h"
#include "platform/little_endian.h"
#include "scratch_scan_log.h"

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint32_t kReservedSectors = 8;
constexpr std::uint32_t kFatBytes = 256;
constexpr std::uint32_t kClusters = 64;
constexpr std::uint32_t kFirstDataSector = kReservedSectors + 1;

std::vector<std::uint8_t> Volume(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> volume((std::size_t{kFirstDataSector} + kClusters) * kSectorBytes, 0);
    std::uint8_t* boot = volume.data();
    korvane::platform::StoreLe16(boot + 11, kSectorBytes);
    boot[13] = 1;
    korvane::platform::StoreLe16(boot + 14, kReservedSectors);
    boot[16] = 1;
    korvane::platform::StoreLe32(boot + 32, kFirstDataSector + kClusters);
    korvane::platform::StoreLe32(boot + 36, 1);
    korvane::platform::StoreLe32(boot + 44, 2);
    std::memcpy(boot + 82, "FAT32   ", 8);
    boot[510] = 0x55;
    boot[511] = 0xAA;
    const std::size_t fat = std::min<std::size_t>(size, kFatBytes);
    std::memcpy(volume.data() + kReservedSectors * kSectorBytes, data, fat);
    const std::size_t clusters =
        std::min<std::size_t>(size - fat, std::size_t{kClusters} * kSectorBytes);
    std::memcpy(volume.data() + kFirstDataSector * kSectorBytes, data + fat, clusters);
    return volume;
}

}  // namespace

// The engine's stores live in a scratch scan log, removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvane::fuzz::UseScratchScanLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    fat::CFastFatRecovery engine;
    engine.SetScanFolder(fuzz::ScratchScanFolder());
    if (engine.OpenReader(std::make_unique<platform::MemoryBlockReader>(Volume(data, size)), 1) !=
        0) {
        std::abort();
    }
    engine.Scan("");
    fuzz::CheckFoundFiles(engine);
    return 0;
}
