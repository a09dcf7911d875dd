#pragma once

#include <cstdint>
#include <span>

namespace korvane::ntfs {

// Clusters of more than this are refused: a found item keeps its cluster
// size in a signed 32-bit field.
inline constexpr std::uint32_t kLargestClusterBytes = 2u << 20;

// What an NTFS engine keeps of the volume it was opened on. Sectors are in
// the volume's own sector size; absolute ones count from the start of the
// disk or image.
struct VolumeParameters {
    std::uint64_t firstSector = 0;
    std::uint32_t bytesPerSector = 512;
    std::uint32_t sectorsPerCluster = 1;
    std::uint64_t mftCluster = 0;
    std::uint64_t mftStartSector = 0;
    // Two sectors of 512 bytes, else one sector: the boot sector's own
    // record-size field is not read.
    std::uint32_t sectorsPerRecord = 2;
    std::uint32_t recordSize = 1024;

    std::uint32_t ClusterBytes() const { return bytesPerSector * sectorsPerCluster; }
};

// Fills the parameters from a boot sector. False when its fields describe
// no volume that can be read safely: a sector size other than 512, 1,024,
// 2,048 or 4,096 (0 counts as 512), no sectors per cluster, clusters of more
// than 2 MiB, or an MFT position past any disk.
bool ReadVolumeParameters(std::span<const std::uint8_t> bootSector, std::uint64_t firstSector,
                          VolumeParameters& parameters);

}  // namespace korvane::ntfs
