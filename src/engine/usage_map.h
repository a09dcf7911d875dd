#pragma once

#include <cstdint>
#include <span>

namespace korvane::engine {

// The next stretch of free clusters in a volume bitmap (bit i of byte j
// describes cluster 8j + i; 1 = in use), in sectors relative to the volume:
// a position in a used cluster moves to the first free cluster after it
// (keeping its offset inside the cluster), or stays when none follows; the
// length covers the free clusters from there up to the next used cluster or
// the end of the map, 0 when the position's cluster is in use. A position
// past the sector count becomes the sector count with length 0, and no
// length reaches past the sector count.
void NextFreeExtentInMap(std::span<const std::uint8_t> bitmap, std::uint32_t sectorsPerCluster,
                         std::uint64_t sectorCount, std::uint64_t& position, std::uint64_t& length);

}  // namespace korvane::engine
