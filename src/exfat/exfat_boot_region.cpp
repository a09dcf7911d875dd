/*
 * Checks an exFAT boot sector and boot region and reads their geometry. GeometryFromBootSector
 * checks the name, the signature, the zeroed bytes 11 to 63 and the sizes, and that the FAT, heap
 * and root directory fit. GeometryFromBootRegion adds the checksum test, comparing
 * BootRegionChecksum over the first eleven sectors with each four-byte word of the twelfth.
 */
#include "exfat/exfat_boot_region.h"

#include "layout/boot_sector.h"
#include "platform/little_endian.h"

namespace korvane::exfat {
namespace {

using platform::LoadByte;
using platform::LoadLe32;
using platform::LoadLe64;

constexpr std::string_view kExFatName = "EXFAT   ";
constexpr std::size_t kFirstZeroByte = 11;
constexpr std::size_t kLastZeroByte = 63;
constexpr std::size_t kVolumeLength = 72;
constexpr std::size_t kFatOffset = 80;
constexpr std::size_t kFatLength = 84;
constexpr std::size_t kClusterHeapOffset = 88;
constexpr std::size_t kClusterCount = 92;
constexpr std::size_t kRootCluster = 96;
constexpr std::size_t kVolumeFlags = 106;
constexpr std::size_t kBytesPerSectorShift = 108;
constexpr std::size_t kSectorsPerClusterShift = 109;
constexpr std::size_t kNumberOfFats = 110;
constexpr std::size_t kPercentInUse = 112;
// A sector shift plus cluster shift above 25 would make clusters larger than 32 MiB.
constexpr std::uint32_t kLargestClusterShift = 25;

}  // namespace

std::uint32_t BootRegionChecksum(std::span<const std::uint8_t> region,
                                 std::uint32_t bytesPerSector) {
    std::uint32_t checksum = 0;
    const std::size_t end = std::size_t{bytesPerSector} * kBootChecksumSectors;
    // The loop also stops at the region's end, so a short span gives a checksum of only the bytes
    // present.
    for (std::size_t i = 0; i < end && i < region.size(); ++i) {
        if (i == kVolumeFlags || i == kVolumeFlags + 1 || i == kPercentInUse) continue;
        // Rotates right by one bit, then adds the byte: a checksum of 1 becomes 0x80000000 before
        // the byte is added.
        checksum = ((checksum & 1) != 0 ? 0x80000000u : 0u) + (checksum >> 1) + region[i];
    }
    return checksum;
}

std::optional<ExFatGeometry> GeometryFromBootSector(std::span<const std::uint8_t> bootSector) {
    if (!layout::BytesEqual(bootSector, layout::kBootOemName, kExFatName) ||
        !layout::HasBootSignature(bootSector)) {
        return std::nullopt;
    }
    for (std::size_t i = kFirstZeroByte; i <= kLastZeroByte; ++i) {
        if (bootSector[i] != 0) return std::nullopt;
    }
    const std::uint32_t sectorShift = LoadByte(bootSector, kBytesPerSectorShift);
    const std::uint32_t clusterShift = LoadByte(bootSector, kSectorsPerClusterShift);
    const std::uint8_t fats = LoadByte(bootSector, kNumberOfFats);
    // Shifts 9 to 12 mean 512 to 4096 bytes per sector; sector shift 9 with cluster shift 16
    // passes, while 9 with 17 is refused.
    if (sectorShift < 9 || sectorShift > 12 || sectorShift + clusterShift > kLargestClusterShift ||
        (fats != 1 && fats != 2)) {
        return std::nullopt;
    }
    ExFatGeometry geometry;
    geometry.bytesPerSector = 1u << sectorShift;
    geometry.sectorsPerCluster = 1u << clusterShift;
    geometry.volumeSectors = LoadLe64(bootSector, kVolumeLength);
    geometry.fatOffset = LoadLe32(bootSector, kFatOffset);
    geometry.fatSectors = LoadLe32(bootSector, kFatLength);
    geometry.clusterHeapOffset = LoadLe32(bootSector, kClusterHeapOffset);
    geometry.clusterCount = LoadLe32(bootSector, kClusterCount);
    geometry.rootCluster = LoadLe32(bootSector, kRootCluster);
    // Summed in 64 bits so that a large offset plus a large count cannot wrap.
    const std::uint64_t fatEnd = std::uint64_t{geometry.fatOffset} + geometry.fatSectors;
    const std::uint64_t heapEnd =
        geometry.clusterHeapOffset + std::uint64_t{geometry.clusterCount} * geometry.sectorsPerCluster;
    // Each cluster needs its four bytes of FAT.
    const bool fatHoldsClusters =
        std::uint64_t{geometry.fatSectors} * geometry.bytesPerSector >=
        (std::uint64_t{geometry.clusterCount} + 2) * 4;
    // The FAT must start after the main and backup boot regions (24 sectors) and end before the
    // heap, and the heap must end inside the volume. FAT entries 0 and 1 come before cluster 2, so
    // 1000 clusters need 4008 bytes of FAT.
    if (geometry.fatOffset < kBootRegionSectors * 2 || !fatHoldsClusters ||
        fatEnd > geometry.clusterHeapOffset || heapEnd > geometry.volumeSectors ||
        !geometry.IsHeapCluster(geometry.rootCluster)) {
        return std::nullopt;
    }
    return geometry;
}

std::optional<ExFatGeometry> GeometryFromBootRegion(std::span<const std::uint8_t> region) {
    const std::optional<ExFatGeometry> geometry = GeometryFromBootSector(region);
    if (!geometry) return std::nullopt;
    const std::size_t sector = geometry->bytesPerSector;
    // The sector size comes from the boot sector itself, so the region's length can only be
    // checked after parsing it.
    if (region.size() < sector * kBootRegionSectors) return std::nullopt;
    const std::uint32_t checksum = BootRegionChecksum(region, geometry->bytesPerSector);
    const std::span<const std::uint8_t> checksums =
        region.subspan(sector * kBootChecksumSectors, sector);
    // Every word of the checksum sector must match; sector sizes are multiples of four, so no
    // partial word is left.
    for (std::size_t i = 0; i + 4 <= checksums.size(); i += 4) {
        if (LoadLe32(checksums, i) != checksum) return std::nullopt;
    }
    return geometry;
}

}  // namespace korvane::exfat
