#include "ntfs/volume_parameters.h"

#include "layout/boot_sector.h"
#include "layout/ntfs_layout.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {
namespace {

// Values up to 128 are the count itself; larger ones, which formatting
// tools write for clusters over 64 KiB, are a negative power of two.
std::uint32_t DecodeSectorsPerCluster(std::uint8_t field) {
    if (field <= 0x80) return field;
    const unsigned shift = 256u - field;
    return shift < 32 ? 1u << shift : 0;
}

}  // namespace

bool ReadVolumeParameters(std::span<const std::uint8_t> bootSector, std::uint64_t firstSector,
                          VolumeParameters& parameters) {
    using platform::LoadByte;
    using platform::LoadLe16;
    using platform::LoadLe64;
    std::uint32_t bytesPerSector = LoadLe16(bootSector, layout::kBootBytesPerSector);
    if (bytesPerSector == 0) bytesPerSector = 512;
    if (bytesPerSector != 512 && bytesPerSector != 1024 && bytesPerSector != 2048 &&
        bytesPerSector != 4096) {
        return false;
    }
    const std::uint32_t sectorsPerCluster =
        DecodeSectorsPerCluster(LoadByte(bootSector, layout::kBootSectorsPerCluster));
    if (sectorsPerCluster == 0 || sectorsPerCluster > kLargestClusterBytes / bytesPerSector) {
        return false;
    }
    const std::uint64_t mftCluster = LoadLe64(bootSector, kBootMftCluster);
    // No disk has 2^56 sectors; the bound keeps every sector sum below wrap.
    if (mftCluster > (std::uint64_t{1} << 56) / sectorsPerCluster ||
        firstSector > (std::uint64_t{1} << 56)) {
        return false;
    }
    parameters.firstSector = firstSector;
    parameters.bytesPerSector = bytesPerSector;
    parameters.sectorsPerCluster = sectorsPerCluster;
    parameters.mftCluster = mftCluster;
    parameters.mftStartSector = firstSector + mftCluster * sectorsPerCluster;
    parameters.sectorsPerRecord = bytesPerSector == 512 ? 2 : 1;
    parameters.recordSize = bytesPerSector * parameters.sectorsPerRecord;
    return true;
}

}  // namespace korvane::ntfs
