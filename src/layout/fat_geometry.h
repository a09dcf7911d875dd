#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvane::fat {

// The three FAT variants differ in the width of a FAT entry (12, 16 or 32
// bits) and in where the root directory lives.
enum class FatType { kFat12, kFat16, kFat32 };

// The boot-sector fields FAT32 adds to the shared parameter block
// (layout/boot_sector.h), little-endian.
inline constexpr std::size_t kBootFatSize32 = 36;
inline constexpr std::size_t kBootRootCluster = 44;
inline constexpr std::size_t kBootFat32TypeText = 82;
inline constexpr std::string_view kFat32TypeText = "FAT32   ";

// Volumes with fewer data clusters than this are FAT12, whatever their
// formatter wrote into the type text; the FAT entry width follows from it.
inline constexpr std::uint32_t kFat16MinimumClusters = 4085;

// The layout of a FAT volume, derived once from its boot sector. Sector
// numbers are absolute on the device unless named relative.
struct FatGeometry {
    // First sector of the volume on the device (0 for an image of a volume).
    std::uint64_t volumeStart = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    bool isFat32 = false;
    FatType type = FatType::kFat16;
    // Sectors from volumeStart to cluster 2.
    std::uint32_t firstDataSector = 0;
    // FAT32: the root directory's first cluster; FAT12/16: 0.
    std::uint32_t rootCluster = 0;
    // FAT12/16: the fixed root directory, which ends where cluster 2 begins.
    // Its size comes from the boot sector's root-entry count: 32 sectors on
    // a hard-disk FAT16 with 512-byte sectors, 14 on a 1.44 MB floppy, 4 on
    // a FAT16 with 4,096-byte sectors. FAT32: 0.
    std::uint32_t rootDirectorySectors = 0;
    std::uint64_t firstFatSector = 0;
    // The copies of the FAT, one after the other from firstFatSector, and
    // the sectors of each.
    std::uint32_t fatCount = 0;
    std::uint32_t sectorsPerFat = 0;
    // Sectors of the volume (the 32-bit field, or the 16-bit one when that
    // is 0) and the data clusters they hold.
    std::uint32_t totalSectors = 0;
    std::uint32_t clusterCount = 0;

    std::uint64_t ClusterBytes() const { return std::uint64_t{sectorsPerCluster} * bytesPerSector; }
    // Absolute first sector of the root directory (FAT12/16), or of the
    // root directory's first cluster (FAT32).
    std::uint64_t RootDirectoryFirstSector() const;
    // Absolute first sector of a cluster. Clusters 0 and 1 name no data
    // cluster: a ".." entry names the root directory with 0, so both give
    // the root directory's first sector.
    std::uint64_t ClusterFirstSector(std::uint32_t cluster) const;
};

// The geometry a boot sector declares; none when the bytes are shorter than
// a boot sector or declare 0 bytes per sector or 0 sectors per cluster,
// which no arithmetic can use. The caller has recognised the bytes as a FAT
// boot sector.
std::optional<FatGeometry> FatGeometryFromBootSector(std::span<const std::uint8_t> bootSector,
                                                     std::uint64_t volumeStart);

}  // namespace korvane::fat
