/*
 * Maps the data clusters a FAT marks as used, one bit each, and finds free sector runs in that
 * map. MappedClusterCount sizes the map, BuildFatUsageMap fills it, and NextFreeFatExtent walks it
 * in volume sectors.
 */
#include "fat/fat_usage_map.h"

#include <algorithm>

#include "engine/usage_map.h"

namespace korvane::fat {

std::uint32_t MappedClusterCount(const FatGeometry& geometry, std::uint64_t areaSectors) {
    if (geometry.sectorsPerCluster == 0) return 0;
    // The count is bounded by the readable area and rounded up: 1000 sectors, with data from
    // sector 100 and 8 sectors per cluster, gives 113 clusters.
    const std::uint64_t total = std::min<std::uint64_t>(geometry.totalSectors, areaSectors);
    if (total <= geometry.firstDataSector) return 0;
    const std::uint64_t dataSectors = total - geometry.firstDataSector;
    return static_cast<std::uint32_t>((dataSectors + geometry.sectorsPerCluster - 1) /
                                      geometry.sectorsPerCluster);
}

std::vector<std::uint8_t> BuildFatUsageMap(FatWindow& window, FatType type,
                                           std::uint32_t clusters) {
    // Bit i stands for cluster i + 2.
    std::vector<std::uint8_t> map((std::uint64_t{clusters} + 7) / 8, 0);
    const auto mark = [&map](std::uint64_t bit) { map[bit / 8] |= std::uint8_t(1u << (bit % 8)); };
    const std::uint64_t bits = std::uint64_t{map.size()} * 8;
    for (std::uint64_t cluster = 2; cluster < std::uint64_t{clusters} + 2; ++cluster) {
        std::uint32_t value = 0;
        if (window.ReadFatEntry(static_cast<std::uint32_t>(cluster), value) != platform::kSuccess ||
            value == 0) {
            continue;
        }
        // A non-zero entry marks its own cluster, and a chain link also marks the cluster it
        // points to.
        mark(cluster - 2);
        if (IsEndOfChain(type, value)) continue;
        // FAT32 entries keep the cluster number in the low 28 bits.
        if (type == FatType::kFat32) value &= 0x0FFFFFFF;
        if (value < 2 || value - 2 >= bits) break;
        mark(value - 2);
    }
    return map;
}

void NextFreeFatExtent(const std::vector<std::uint8_t>& map, const FatGeometry& geometry,
                       std::uint64_t areaSectors, std::uint64_t& position, std::uint64_t& length) {
    length = 0;
    if (position > areaSectors) {
        position = areaSectors;
        return;
    }
    const std::uint64_t dataStart = std::min<std::uint64_t>(geometry.firstDataSector, areaSectors);
    // Positions before the data area start at its first sector. The map counts sectors from
    // cluster 2, so the result is shifted back by the data start.
    std::uint64_t relative = position > dataStart ? position - dataStart : 0;
    engine::NextFreeExtentInMap(map, geometry.sectorsPerCluster, areaSectors - dataStart, relative,
                                length);
    position = relative + dataStart;
}

}  // namespace korvane::fat
