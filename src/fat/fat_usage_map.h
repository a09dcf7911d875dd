#pragma once

#include <cstdint>
#include <vector>

#include "fat/fat_window.h"
#include "layout/fat_geometry.h"

namespace korvane::fat {

// The data clusters of a volume whose usage is mapped: those its boot sector
// declares (a partial last cluster counted), but never more than the area
// holds, so that a hostile total asks for no more map than the disk has
// clusters.
std::uint32_t MappedClusterCount(const FatGeometry& geometry, std::uint64_t areaSectors);

// The clusters in use, read from the FAT: bit n of the map (bit n % 8 of
// byte n / 8) stands for cluster n + 2. A cluster whose entry is not 0 is in
// use, and so is the cluster its entry points to. An entry pointing past the
// map (a damaged FAT) ends the building: the clusters after it count as
// free, so a deep scan reads too much rather than too little. An entry that
// cannot be read counts as free.
std::vector<std::uint8_t> BuildFatUsageMap(FatWindow& window, FatType type, std::uint32_t clusters);

// The next stretch of free clusters at or after a position, in sectors
// relative to the area: positions before cluster 2 (the boot sector, FATs
// and FAT12/16 root) start the search at cluster 2; the position moves to
// the first free cluster and the length covers the free clusters from
// there, never past the end of the area. A position past the area becomes
// its sector count with length 0.
void NextFreeFatExtent(const std::vector<std::uint8_t>& map, const FatGeometry& geometry,
                       std::uint64_t areaSectors, std::uint64_t& position, std::uint64_t& length);

}  // namespace korvane::fat
