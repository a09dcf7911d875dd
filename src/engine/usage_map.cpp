/*
 * Finds the next free extent in a cluster bitmap, working in sectors. NextFreeExtentInMap turns a
 * sector position into a cluster and, if that cluster is used, skips ahead with FirstWithState. A
 * second FirstWithState call then measures the free run, and the result is clipped to the sector
 * count. InUse reads one bit, least significant bit first.
 */
#include "engine/usage_map.h"

namespace korvane::engine {
namespace {

bool InUse(std::span<const std::uint8_t> bitmap, std::uint64_t cluster) {
    return (bitmap[cluster / 8] >> (cluster % 8) & 1) != 0;
}

// The first cluster from this one on whose bit equals the wanted value, or
// the map's end; whole bytes of the other value are skipped at once.
std::uint64_t FirstWithState(std::span<const std::uint8_t> bitmap, std::uint64_t cluster,
                             bool used) {
    const std::uint64_t end = std::uint64_t{bitmap.size()} * 8;
    const std::uint8_t skippable = used ? 0x00 : 0xFF;
    while (cluster < end) {
        // A whole byte can only be tested at a byte boundary; a byte of all-skippable bits moves
        // ahead eight clusters, so a run of such bytes costs one comparison per byte.
        if (cluster % 8 == 0 && bitmap[cluster / 8] == skippable) {
            cluster += 8;
            continue;
        }
        if (InUse(bitmap, cluster) == used) return cluster;
        ++cluster;
    }
    return end;
}

}  // namespace

void NextFreeExtentInMap(std::span<const std::uint8_t> bitmap, std::uint32_t sectorsPerCluster,
                         std::uint64_t sectorCount, std::uint64_t& position,
                         std::uint64_t& length) {
    length = 0;
    if (position > sectorCount) {
        position = sectorCount;
        return;
    }
    if (sectorsPerCluster == 0) return;
    const std::uint64_t end = std::uint64_t{bitmap.size()} * 8;
    std::uint64_t cluster = position / sectorsPerCluster;
    if (cluster < end && InUse(bitmap, cluster)) {
        const std::uint64_t free = FirstWithState(bitmap, cluster + 1, false);
        // Adding whole clusters keeps the offset inside the cluster: with 8 sectors per cluster,
        // position 19 in used cluster 2 and free cluster 5 gives 19 + 3 * 8 = 43, sector 3 of
        // cluster 5.
        if (free < end) position += (free - cluster) * sectorsPerCluster;
    }
    cluster = position / sectorsPerCluster;
    if (cluster < end && !InUse(bitmap, cluster)) {
        length = (FirstWithState(bitmap, cluster, true) - cluster) * sectorsPerCluster;
    }
    // The run can pass the sector count when the bitmap has more bits than the volume has
    // clusters; a position equal to sectorCount ends with length 0.
    if (position + length > sectorCount)
        length = position < sectorCount ? sectorCount - position : 0;
}

}  // namespace korvane::engine
