#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane::fat {

// Where a folder went on when its FAT chain is gone. A folder grows by a
// cluster when an entry no longer fits; the file system, allocating
// forward, takes the free cluster that follows the data it wrote last,
// which is that of the files named at the end of the folder's last unit.
// These are the clusters just past the data of the last files (at most
// fileCount of them, the last entry first) named by a unit's short
// entries, each taken as stored contiguously from its first cluster;
// without duplicates.
std::vector<std::uint32_t> FolderContinuationCandidates(std::span<const std::uint8_t> unit,
                                                        std::uint64_t clusterBytes,
                                                        std::size_t fileCount);

}  // namespace korvane::fat
