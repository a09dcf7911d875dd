#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace korvane::exfat {

// An exFAT volume's boot region: the boot sector, eight extended boot
// sectors, the OEM parameters, a reserved sector and a sector filled with
// the checksum of the eleven before it. A backup region of the same twelve
// sectors follows.
inline constexpr std::uint32_t kBootRegionSectors = 12;
inline constexpr std::uint32_t kBootChecksumSectors = 11;

// Where the volume's parts lie, in the volume's own sectors from its start.
struct ExFatGeometry {
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint64_t volumeSectors = 0;
    std::uint32_t fatOffset = 0;
    std::uint32_t fatSectors = 0;
    std::uint32_t clusterHeapOffset = 0;
    std::uint32_t clusterCount = 0;
    std::uint32_t rootCluster = 0;

    std::uint64_t ClusterBytes() const { return std::uint64_t{bytesPerSector} * sectorsPerCluster; }
    // Clusters are numbered from 2; the heap holds clusters 2 to
    // clusterCount + 1.
    bool IsHeapCluster(std::uint32_t cluster) const {
        return cluster >= 2 && cluster - 2 < clusterCount;
    }
    std::uint64_t ClusterFirstSector(std::uint32_t cluster) const {
        return clusterHeapOffset + std::uint64_t{cluster - 2} * sectorsPerCluster;
    }
};

// The checksum of a boot region's first eleven sectors, leaving out the
// volume flags and the percentage in use (bytes 106, 107 and 112), which
// change while the volume is mounted.
std::uint32_t BootRegionChecksum(std::span<const std::uint8_t> region, std::uint32_t bytesPerSector);

// The geometry of the boot sector at the start of the bytes, when it is an
// exFAT boot sector with sizes a volume can have (512 to 4,096 bytes per
// sector, clusters up to 32 MiB, a FAT and a cluster heap inside the
// volume, a root directory in the heap).
std::optional<ExFatGeometry> GeometryFromBootSector(std::span<const std::uint8_t> bootSector);

// The geometry of a whole boot region (twelve sectors) whose checksum
// sector holds the checksum of the rest; nothing otherwise.
std::optional<ExFatGeometry> GeometryFromBootRegion(std::span<const std::uint8_t> region);

}  // namespace korvane::exfat
