/*
 * Gives sectors per cluster for an NTFS area in two ways: a default from the area's size, and an
 * estimate from a FILE record whose first $DATA is non-resident, pairing its allocated size with
 * the total length of its runs. The estimate is none whenever the record does not settle the
 * answer.
 */
#include "ntfs/cluster_estimate.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "layout/ntfs_layout.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/run_list.h"
#include "ntfs/volume_parameters.h"

namespace korvane::ntfs {

std::uint32_t DefaultSectorsPerCluster(std::uint64_t sectorCount, std::uint32_t bytesPerSector) {
    // The byte size saturates at the largest 64-bit value instead of overflowing, and a sector
    // size of 0 is divided as 1.
    const std::uint64_t bytes = sectorCount > std::numeric_limits<std::uint64_t>::max() /
                                                  std::max<std::uint32_t>(bytesPerSector, 1)
                                    ? std::numeric_limits<std::uint64_t>::max()
                                    : sectorCount * bytesPerSector;
    const std::uint64_t mib = bytes / (1024 * 1024);
    const std::uint64_t d = bytesPerSector / 512;
    // Example: 512-byte sectors make d 1, so a 1,024 MiB area gets 2; with 4,096-byte sectors d is
    // 8, and the same area gets 1.
    if (mib <= 7 * d) return 8;
    if (mib <= 512 * d) return 1;
    if (mib <= 1024 * d) return 2;
    if (mib <= 2048 * d) return 4;
    return 8;
}

std::optional<std::uint32_t> EstimateSectorsPerCluster(std::span<const std::uint8_t> record,
                                                       std::uint32_t bytesPerSector) {
    AttributeCursor cursor(record, AttributeWalk::kResidentData);
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        const std::uint32_t type = attribute->Type();
        if (type == 0 || type == kAttributeList) return std::nullopt;
        if (type != kAttributeData) continue;
        if (attribute->IsResident()) return std::nullopt;
        RunList runs;
        DecodeRuns(*attribute, bytesPerSector, runs);
        std::uint64_t clusters = 0;
        for (const DataRun& run : runs) clusters += run.length;
        if (clusters == 0) return std::nullopt;
        const std::uint64_t sectors = attribute->AllocatedSize() / bytesPerSector;
        // Example: 65,536 allocated bytes in 512-byte sectors are 128 sectors; runs totalling 16
        // clusters give 8.
        const std::uint64_t estimate = sectors / clusters;
        if (estimate == 0 || sectors % clusters != 0 || !std::has_single_bit(estimate) ||
            estimate > kLargestClusterBytes / bytesPerSector) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(estimate);
    }
    return std::nullopt;
}

}  // namespace korvane::ntfs
