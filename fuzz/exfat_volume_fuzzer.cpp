// Directory clusters and FATs from hostile media, walked by the quick exFAT
// scan over a buffer-backed device: the input is the FAT of a small exFAT
// volume (its first 256 bytes, 64 entries) followed by its 64 clusters of
// one sector, the root directory first. The walk must end, read nothing
// past the volume, and every file it finds must read back within its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "built_volume.h"
#include "exfat/fast_exfat_recovery.h"
#include "platform/little_endian.h"
#include "scratch_scan_log.h"

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint32_t kFatSector = 24;
constexpr std::uint32_t kFatBytes = 256;
constexpr std::uint32_t kHeapSector = 32;
constexpr std::uint32_t kClusters = 64;

std::vector<std::uint8_t> Volume(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> volume((std::size_t{kHeapSector} + kClusters) * kSectorBytes, 0);
    std::uint8_t* boot = volume.data();
    boot[0] = 0xEB;
    std::memcpy(boot + 3, "EXFAT   ", 8);
    korvane::platform::StoreLe64(boot + 72, kHeapSector + kClusters);
    korvane::platform::StoreLe32(boot + 80, kFatSector);
    korvane::platform::StoreLe32(boot + 84, 1);
    korvane::platform::StoreLe32(boot + 88, kHeapSector);
    korvane::platform::StoreLe32(boot + 92, kClusters);
    korvane::platform::StoreLe32(boot + 96, 2);
    boot[108] = 9;  // 512-byte sectors
    boot[109] = 0;  // one sector a cluster
    boot[110] = 1;
    boot[510] = 0x55;
    boot[511] = 0xAA;
    korvane::fuzz::SpreadInput(volume, data, size, std::size_t{kFatSector} * kSectorBytes,
                               kFatBytes, std::size_t{kHeapSector} * kSectorBytes,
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
    korvane::exfat::CFastExFatRecovery engine;
    korvane::fuzz::ScanBuiltVolume(engine, Volume(data, size));
    return 0;
}
