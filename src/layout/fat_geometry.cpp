/*
 * Derives a FAT volume's layout from its boot sector and turns cluster numbers into absolute
 * device sectors. FatGeometryFromBootSector fills every FatGeometry field once.
 * RootDirectoryFirstSector and ClusterFirstSector then answer from those fields alone, and each
 * calls the other for its special case: clusters 0 and 1, and the FAT32 root.
 */
#include "layout/fat_geometry.h"

#include <cstring>

#include "layout/boot_sector.h"
#include "layout/fat_directory_entry.h"
#include "platform/little_endian.h"

namespace korvane::fat {
namespace {

using layout::kBootBytesPerSector;
using layout::kBootFatCount;
using layout::kBootFatSize16;
using layout::kBootReservedSectors;
using layout::kBootRootEntryCount;
using layout::kBootSectorBytes;
using layout::kBootSectorsPerCluster;
using layout::kBootTotalSectors16;
using layout::kBootTotalSectors32;
using platform::LoadByte;
using platform::LoadLe16;
using platform::LoadLe32;

}  // namespace

std::uint64_t FatGeometry::RootDirectoryFirstSector() const {
    // A FAT32 root cluster below 2 is raised to 2. Without that, ClusterFirstSector(0 or 1) would
    // call back here and the two methods would recurse without end.
    if (isFat32) return ClusterFirstSector(rootCluster < 2 ? 2 : rootCluster);
    // The fixed root sits just before cluster 2. On a floppy at volumeStart 63 with 1 reserved
    // sector, two 9-sector FATs and a 14-sector root, firstDataSector is 33, and the root starts
    // at 63 + 33 - 14 = 82.
    return volumeStart + firstDataSector - rootDirectorySectors;
}

std::uint64_t FatGeometry::ClusterFirstSector(std::uint32_t cluster) const {
    if (cluster < 2) return RootDirectoryFirstSector();
    // With firstDataSector 33 and 4 sectors per cluster, cluster 5 starts at volumeStart + 33 +
    // 12.
    return volumeStart + firstDataSector + std::uint64_t{cluster - 2} * sectorsPerCluster;
}

std::optional<FatGeometry> FatGeometryFromBootSector(std::span<const std::uint8_t> bootSector,
                                                     std::uint64_t volumeStart) {
    if (bootSector.size() < kBootSectorBytes) return std::nullopt;
    FatGeometry geometry;
    geometry.volumeStart = volumeStart;
    geometry.bytesPerSector = LoadLe16(bootSector, kBootBytesPerSector);
    geometry.sectorsPerCluster = LoadByte(bootSector, kBootSectorsPerCluster);
    // Both values are divisors below, in the root-sector rounding and the cluster count.
    if (geometry.bytesPerSector == 0 || geometry.sectorsPerCluster == 0) return std::nullopt;

    const std::uint32_t reserved = LoadLe16(bootSector, kBootReservedSectors);
    const std::uint32_t fatCount = LoadByte(bootSector, kBootFatCount);
    // FAT32 is chosen by the type text alone, not by cluster count.
    geometry.isFat32 = std::memcmp(bootSector.data() + kBootFat32TypeText, kFat32TypeText.data(),
                                   kFat32TypeText.size()) == 0;
    geometry.totalSectors = LoadLe32(bootSector, kBootTotalSectors32);
    if (geometry.totalSectors == 0)
        geometry.totalSectors = LoadLe16(bootSector, kBootTotalSectors16);
    geometry.firstFatSector = volumeStart + reserved;

    // 64-bit sums: a hostile boot sector must not wrap them round into a
    // small, plausible-looking layout.
    geometry.fatCount = fatCount;
    std::uint64_t firstDataSector = 0;
    if (geometry.isFat32) {
        geometry.sectorsPerFat = LoadLe32(bootSector, kBootFatSize32);
        firstDataSector = reserved + std::uint64_t{fatCount} * geometry.sectorsPerFat;
        geometry.rootCluster = LoadLe32(bootSector, kBootRootCluster);
    } else {
        const std::uint32_t rootBytes =
            std::uint32_t{LoadLe16(bootSector, kBootRootEntryCount)} * kDirectoryEntryBytes;
        geometry.rootDirectorySectors =
            (rootBytes + geometry.bytesPerSector - 1) / geometry.bytesPerSector;
        geometry.sectorsPerFat = LoadLe16(bootSector, kBootFatSize16);
        firstDataSector = reserved + std::uint64_t{fatCount} * geometry.sectorsPerFat +
                          geometry.rootDirectorySectors;
    }
    // An oversized sum is clamped rather than truncated, so it stays large. dataSectors and
    // clusterCount then come out 0.
    geometry.firstDataSector =
        firstDataSector > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(firstDataSector);

    const std::uint32_t dataSectors = geometry.totalSectors > geometry.firstDataSector
                                          ? geometry.totalSectors - geometry.firstDataSector
                                          : 0;
    geometry.clusterCount = dataSectors / geometry.sectorsPerCluster;
    if (geometry.isFat32) {
        geometry.type = FatType::kFat32;
    } else {
        // FAT12 and FAT16 differ only by cluster count: 4,084 data clusters give FAT12, and 4,085
        // give FAT16.
        geometry.type =
            geometry.clusterCount < kFat16MinimumClusters ? FatType::kFat12 : FatType::kFat16;
    }
    return geometry;
}

}  // namespace korvane::fat
