// Directory clusters and FATs from hostile media, walked by the quick FAT
// scan over a buffer-backed device: the input is the FAT of a small FAT32
// volume (its first 256 bytes, 64 entries) followed by its data clusters,
// the root directory first. The walk must end, read nothing past the
// volume, and every file it finds must read back within its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "built_volume.h"
#include "fat/fast_fat_recovery.h"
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
    korvane::fuzz::SpreadInput(volume, data, size, std::size_t{kReservedSectors} * kSectorBytes,
                               kFatBytes, std::size_t{kFirstDataSector} * kSectorBytes,
                               std::size_t{kClusters} * kSectorBytes);
    return volume;
}

}  // namespace

// The engine's stores live in a scratch scan log, removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvane::fuzz::UseScratchScanLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvane::fat::CFastFatRecovery engine;
    korvane::fuzz::ScanBuiltVolume(engine, Volume(data, size));
    return 0;
}
